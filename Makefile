# One entry point for building, running and testing the hall network.
SHELL := /bin/bash
.DEFAULT_GOAL := build

BUILD    := build
NATIVE   := $(BUILD)/native
ASAN     := $(BUILD)/asan
TSA      := $(BUILD)/tsa
ZAL      := $(BUILD)/zal
PORT     ?= 8080
JOBS     ?= $(shell nproc)
# make test builds at a lower priority, so that the tests running beside the compilers keep pace.
NICE     ?=

.PHONY: deps build native asan tsa client zal run test test-cpp test-js test-unit test-server test-e2e test-rehearsal lint bench clean

deps:
	@scripts/install-deps

# The release build: only what runs (the server); the benchmarks add their own program.
native: deps
	@cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(NATIVE) --target server-zala -j $(JOBS)

# The tests use a build with AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@$(NICE) cmake --build $(ASAN) -j $(JOBS)

# Clang checks that the store is touched only under its lock (thread-safety annotations). The hall
# server's programs are built with it for the check alone; the tests run the GCC builds.
tsa: deps
	@cmake -S . -B $(TSA) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DTHREAD_SAFETY=ON >/dev/null
	@$(NICE) cmake --build $(TSA) -j $(JOBS) --target server-zala hall_server_tests hall_bench_lock

client: deps
	@npm run --silent --if-present build

# A ready install folder: the server, the page and the data it keeps between runs.
zal: native client
	@mkdir -p $(ZAL)
	@cp -f $(NATIVE)/hall-server/server-zala $(ZAL)/server-zala
	@if [ -f $(BUILD)/client/index.html ]; then cp -f $(BUILD)/client/index.html $(ZAL)/index.html; fi

build: zal

run: zal
	@cd $(ZAL) && exec ./server-zala $(PORT)

lint: deps
	@npm run --silent --if-present lint

test-cpp: asan
	@ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

test-unit: deps
	@npm run --silent --if-present test:unit

# Server and browser tests start the sanitizer build of the real server.
TEST_ENV := HALL_SERVER=$(abspath $(ASAN)/hall-server/server-zala) PAGE=$(abspath $(BUILD)/client/index.html)

test-server: asan client
	@$(TEST_ENV) npm run --silent test:server

test-e2e: asan client
	@$(TEST_ENV) npm run --silent --if-present test:e2e

# A short tournament day played end to end (bench/rehearsal), beside the other suites.
test-rehearsal: asan client
	@$(TEST_ENV) npm run --silent test:rehearsal

test-js: test-unit test-server test-e2e test-rehearsal

# The suites side by side in two rounds: the checks, the builds (at a lower priority) and the unit
# tests; then the tests of the sanitizer build. The browser tests never run beside the compilers,
# whose load would make timings in the page drift. Each suite's output is printed whole when it
# ends; -k runs every suite of a round even when one fails.
test: deps
	@$(MAKE) --no-print-directory -k -j 5 --output-sync=target NICE="nice -n 10" lint tsa asan client test-unit
	@$(MAKE) --no-print-directory -k -j 4 --output-sync=target test-cpp test-server test-e2e test-rehearsal

bench: native
	@cmake --build $(NATIVE) --target hall_bench_lock bench_minimal_poll -j $(JOBS)
	@HALL_SERVER=$(abspath $(NATIVE)/hall-server/server-zala) bench/run

clean:
	rm -rf $(BUILD)

# Windows builds (installer, cross-built server) live in their own fragment.
-include mk/*.mk
