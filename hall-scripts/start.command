#!/bin/bash
cd "$(dirname "$0")"
./server-zala
