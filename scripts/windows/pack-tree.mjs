#!/usr/bin/env node
// Packs a folder as the installer's carried tree "assets/app": the format that
// installer/carried_tree.cpp reads. The output is rewritten only when its content changes, so the
// installer is relinked only then.
//   "KVTREE1\n", then per entry: 'D' | 'F', u32 path length, path, and for files u64 size, bytes
//   (little-endian numbers, paths with "/").
// Usage: pack-tree.mjs <folder> <output file>
import { existsSync, readFileSync, readdirSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, output] = process.argv.slice(2);
if (!folder || !output) {
  console.error('usage: pack-tree.mjs <folder> <output file>');
  process.exit(2);
}

const parts = [Buffer.from('KVTREE1\n')];
function u32(n) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(n);
  return b;
}
function u64(n) {
  const b = Buffer.alloc(8);
  b.writeBigUInt64LE(BigInt(n));
  return b;
}
function add(dir, treePath) {
  for (const name of readdirSync(dir).sort()) {
    const full = join(dir, name);
    const path = Buffer.from(`${treePath}/${name}`);
    if (statSync(full).isDirectory()) {
      parts.push(Buffer.from('D'), u32(path.length), path);
      add(full, `${treePath}/${name}`);
    } else {
      const bytes = readFileSync(full);
      parts.push(Buffer.from('F'), u32(path.length), path, u64(bytes.length), bytes);
    }
  }
}
add(folder, 'assets/app');
const packed = Buffer.concat(parts);
if (existsSync(output) && readFileSync(output).equals(packed)) process.exit(0);
writeFileSync(`${output}.tmp`, packed);
renameSync(`${output}.tmp`, output);
