// The documents of a collection in one order, kept up to date as the collection changes. A
// collection map is replaced on every change while most documents stay the same objects: the
// order of the last reading is reused, and only documents that are new or whose sort key changed
// are put in their place (a weight written, an athlete added), instead of sorting thousands again.

interface Order<T> {
  all: Readonly<Record<string, T>>;
  list: T[];
  keys: Map<string, string>;
}

const orders = new Map<string, Order<unknown>>();
/** Beyond this many changed documents a full sort is as quick. */
const INCREMENTAL_MAX = 64;

/**
 * The values of `all` sorted by `compare`. `key` tells what the order depends on: a document
 * whose key is unchanged keeps its place. `name` keeps one order per use.
 */
export function sortedValues<T extends { id: string }>(
  name: string,
  all: Readonly<Record<string, T>>,
  compare: (a: T, b: T) => number,
  key: (t: T) => string,
): T[] {
  const prev = orders.get(name) as Order<T> | undefined;
  if (prev && prev.all === all) return prev.list;
  const keys = new Map<string, string>();
  const changed: T[] = [];
  for (const id in all) {
    const t = all[id];
    if (!t) continue;
    const k = key(t);
    keys.set(id, k);
    if (!prev || prev.keys.get(id) !== k) changed.push(t);
  }
  let list: T[];
  if (!prev || changed.length > INCREMENTAL_MAX) {
    list = Object.values(all).filter(Boolean).sort(compare);
  } else {
    const moved = new Set(changed.map((t) => t.id));
    list = [];
    for (const t of prev.list) {
      if (moved.has(t.id) || !keys.has(t.id)) continue;
      list.push(all[t.id]!);
    }
    for (const t of changed) {
      let lo = 0;
      let hi = list.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (compare(list[mid]!, t) <= 0) lo = mid + 1;
        else hi = mid;
      }
      list.splice(lo, 0, t);
    }
  }
  orders.set(name, { all, list, keys } as Order<unknown>);
  return list;
}
