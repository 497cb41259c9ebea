// QR Code (ISO/IEC 18004) in byte mode at error-correction level M, the smallest version that
// fits, drawn as an SVG square. The encoding itself is @paulmillr/qr's.
import { encodeQR } from '@paulmillr/qr';
import { DEFAULT_QR_SIZE, QUIET_ZONE } from './qr-geometry';

export { DEFAULT_QR_SIZE, QUIET_ZONE };

/** The dark modules, row by row, without the quiet zone. */
export function qrModules(text: string): boolean[][] {
  return encodeQR(text, 'raw', { ecc: 'medium', encoding: 'byte', border: 0 });
}

/** An SVG of `size` pixels: white ground, one black 1×1 square per dark module, 4 modules of quiet zone. */
export function qrSvg(text: string, size: number = DEFAULT_QR_SIZE): string {
  const m = qrModules(text);
  const n = m.length + 2 * QUIET_ZONE;
  const px = Math.max(1, Math.round(Number(size) || DEFAULT_QR_SIZE));
  let path = '';
  m.forEach((row, y) =>
    row.forEach((dark, x) => {
      if (dark) path += `M${x + QUIET_ZONE} ${y + QUIET_ZONE}h1v1h-1z`;
    }),
  );
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${px}" height="${px}" viewBox="0 0 ${n} ${n}" ` +
    `shape-rendering="crispEdges" role="img" aria-label="QR-код">` +
    `<rect width="${n}" height="${n}" fill="#fff"/><path fill="#000" d="${path}"/></svg>`
  );
}
