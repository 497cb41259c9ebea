#!/usr/bin/env node
// Renders each icon source (SVG) at the seven Windows icon sizes with rsvg-convert and packs the
// PNG images into one .ico file: znachok-<name>.ico.
// Usage: make-icons.mjs <source folder> <output folder>
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

const sizes = [16, 24, 32, 48, 64, 128, 256];
const [source, output] = process.argv.slice(2);
if (!source || !output) {
  console.error('usage: make-icons.mjs <source folder> <output folder>');
  process.exit(2);
}

// The ICO container: a header, one directory entry per image, then the PNG images themselves.
function icoOf(pngs) {
  const header = Buffer.alloc(6 + 16 * pngs.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2); // icon
  header.writeUInt16LE(pngs.length, 4);
  let offset = header.length;
  pngs.forEach(({ size, data }, i) => {
    const e = 6 + 16 * i;
    header.writeUInt8(size >= 256 ? 0 : size, e); // 0 stands for 256
    header.writeUInt8(size >= 256 ? 0 : size, e + 1);
    header.writeUInt8(0, e + 2); // no palette
    header.writeUInt8(0, e + 3);
    header.writeUInt16LE(1, e + 4); // colour planes
    header.writeUInt16LE(32, e + 6); // bits per pixel
    header.writeUInt32LE(data.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += data.length;
  });
  return Buffer.concat([header, ...pngs.map((p) => p.data)]);
}

const work = mkdtempSync(join(tmpdir(), 'kvarelt-icons-'));
try {
  for (const file of readdirSync(source).filter((f) => f.endsWith('.svg')).sort()) {
    const name = basename(file, '.svg');
    const pngs = sizes.map((size) => {
      const png = join(work, `${name}-${size}.png`);
      execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-f', 'png', '-o', png, join(source, file)]);
      const data = readFileSync(png);
      // Colour type 6 (RGBA) in the IHDR chunk: every image keeps its alpha channel.
      if (data.readUInt8(25) !== 6) throw new Error(`${png}: not an RGBA image`);
      return { size, data };
    });
    const target = join(output, `znachok-${name}.ico`);
    writeFileSync(`${target}.tmp`, icoOf(pngs));
    renameSync(`${target}.tmp`, target);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
