// Names as documents write them: athletes in full, officials in the short form of signatures.

/** The whole name, runs of white space reduced to one blank. */
export function wholeName(name: unknown): string {
  return String(name ?? '').trim().split(/\s+/).filter(Boolean).join(' ');
}

/** Surname (the first word) and the rest of the name. */
export function nameParts(name: unknown): { surname: string; rest: string } {
  const w = wholeName(name).split(' ').filter(Boolean);
  return { surname: w[0] ?? '', rest: w.slice(1).join(' ') };
}

const INITIAL = /^\p{Lu}\.$/u;
const INITIALS = /^\p{Lu}\.\p{Lu}\.$/u;

/**
 * "Иванов Иван Иванович" → "И.И. Иванов". Initials already written ("Иванов И.И.",
 * "Иванов И. И.", "Иванов И.") are kept; a one-word name stays as it is.
 */
export function officialName(name: unknown): string {
  const w = wholeName(name).split(' ').filter(Boolean);
  if (w.length <= 1) return w[0] ?? '';
  const [surname, second, third] = [w[0]!, w[1]!, w[2]];
  let initials: string;
  if (INITIALS.test(second)) initials = second;
  else if (INITIAL.test(second)) initials = third && INITIAL.test(third) ? second + third : second;
  else initials = [second, third].filter((x): x is string => !!x).map((x) => `${Array.from(x)[0]!.toUpperCase()}.`).join('');
  return `${initials} ${surname}`;
}
