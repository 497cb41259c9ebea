// Whether two settings documents lead to the same competition: equal in everything but the
// people and papers around it (the judges' list, the mats' crews, the referees of finals), which
// no draw, place, queue or estimate reads. The memos of those computations compare settings
// with it, so that placing a judge on a mat (a new settings document) does not compute every
// category of the tournament again.

const OUTSIDE_RULES: ReadonlySet<string> = new Set(['judges', 'matCrew', 'finalRefs']);

/** Per document: the canonical text of the rest of its settings, and the class it was found in. */
const seen = new WeakMap<object, { text: string; token: object }>();

function classOf(s: object): { text: string; token: object } {
  let c = seen.get(s);
  if (c) return c;
  const text = JSON.stringify(s, function (this: unknown, k, v: unknown) {
    return this === s && OUTSIDE_RULES.has(k) ? undefined : v;
  });
  c = { text, token: {} };
  seen.set(s, c);
  return c;
}

/** The same document, or two documents that differ only outside the rules of the competition. */
export function sameRules(a: object | null | undefined, b: object | null | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || typeof a !== 'object' || typeof b !== 'object') return false;
  const x = classOf(a);
  const y = classOf(b);
  if (x.token === y.token) return true;
  if (x.text !== y.text) return false;
  // Found equal once: the next comparison of the two is one of identity.
  y.token = x.token;
  return true;
}
