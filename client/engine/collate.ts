// Russian text order. The collator is made on the first comparison: making one loads the
// language's collation data, some tens of milliseconds the page's start need not wait for.
let collator: Intl.Collator | null | undefined;

export function compareRu(x: string, y: string): number {
  if (collator === undefined) {
    try {
      collator = new Intl.Collator('ru');
    } catch {
      collator = null;
    }
  }
  return collator ? collator.compare(x, y) : x < y ? -1 : x > y ? 1 : 0;
}
