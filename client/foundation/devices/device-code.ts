// The four-digit code by which people recognise a device; for recognition only, codes may collide.
export function deviceCode(id: string): string {
  let h = 0;
  for (let i = 0; i < id.length; i++) h = (Math.imul(h, 31) + id.charCodeAt(i)) >>> 0;
  return String(1000 + (h % 9000));
}
