// The QR codes: byte mode at level M in the smallest version, the SVG's geometry, the picture's
// text layout and file name. That the codes decode to their links is shown by an independent
// decoder in the browser tests.
import { describe, expect, it } from 'vitest';
import { qrFileName, wrapLines } from './qr-picture';
import { qrModules, qrSvg } from './qr-svg';

const size = (text: string) => qrModules(text).length;

describe('QR encoding', () => {
  it('picks the smallest version for byte mode at level M', () => {
    // Byte-mode capacity at level M: 14 bytes in version 1 (21 modules), 26 in version 2, 42 in version 3.
    expect(size('a'.repeat(14))).toBe(21);
    expect(size('a'.repeat(15))).toBe(25);
    expect(size('a'.repeat(26))).toBe(25);
    expect(size('a'.repeat(27))).toBe(29);
    // Digits stay in byte mode (numeric mode would fit 34 of them in version 1).
    expect(size('1'.repeat(20))).toBe(25);
    // UTF-8 counts bytes: 7 Cyrillic letters are 14 bytes.
    expect(size('пппппппп')).toBe(25);
    expect(size('ппппппп')).toBe(21);
    // Level M holds at most 2331 bytes (version 40).
    expect(size('a'.repeat(2331))).toBe(177);
    expect(() => qrModules('a'.repeat(2332))).toThrow();
  });

  it('draws an SVG square with a quiet zone of four modules', () => {
    const text = 'http://192.168.1.20:8080/#tablo-1';
    const n = size(text) + 8;
    const svg = qrSvg(text, 168);
    expect(svg).toMatch(new RegExp(`^<svg [^>]*width="168" height="168" viewBox="0 0 ${n} ${n}" shape-rendering="crispEdges" role="img" aria-label="QR-код">`));
    expect(svg).toContain(`<rect width="${n}" height="${n}" fill="#fff"/>`);
    const dark = qrModules(text).flat().filter(Boolean).length;
    expect(svg.match(/h1v1h-1z/g)).toHaveLength(dark);
    // The finder pattern's corner module lies just inside the quiet zone.
    expect(svg).toContain('M4 4h1v1h-1z');
    expect(qrSvg(text)).toContain('width="180"');
  });
});

describe('QR picture', () => {
  const measure = (t: string) => t.length * 10;
  it('wraps at blanks and breaks a link that is wider than the line', () => {
    expect(wrapLines('Первенство города по дзюдо', 120, measure)).toEqual(['Первенство', 'города по', 'дзюдо']);
    expect(wrapLines('http://192.168.1.20:8080/#tablo-1', 100, measure)).toEqual(['http://192', '.168.1.20:', '8080/#tabl', 'o-1']);
    expect(wrapLines('', 100, measure)).toEqual([]);
  });

  it.each([
    ['Табло татами 1', 'qr-Табло_татами_1.png'],
    ['Пульт: "A/B" <1>?', 'qr-Пульт_AB_1.png'],
    ['  Инфотабло \t 2 ', 'qr-Инфотабло_2.png'],
    ['Пульт руководителя татами 12 и ещё очень длинное название', 'qr-Пульт_руководителя_татами_12_и_ещё_очень.png'],
  ])('names the file for %j', (title, name) => {
    expect(qrFileName(title)).toBe(name);
  });
});
