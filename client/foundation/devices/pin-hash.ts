// The main computer's PIN is kept and sent only as this hash; the hall server compares hashes.

/** Mixed into every PIN before hashing; the same on every device of every hall. */
export const PIN_PREFIX = 'zt:';
export const PIN_MIN_LENGTH = 4;

/** 32-bit FNV-1a over the UTF-16 code units of the prefix and the PIN, in base 36. */
export function pinHash(pin: string): string {
  const text = PIN_PREFIX + pin;
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h.toString(36);
}
