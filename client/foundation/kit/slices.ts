// Typed screen state. Each feature declares the state its screens keep between renders (what was
// typed into a form, ticked rows, open sections) as a slice of its own instead of loose members of
// one shared record; a slice lives as long as the page and is never stored.
export interface Slice<T> {
  readonly name: string;
  /** The slice's current value; screens read it, actions change it. */
  get(): T;
  /** Replaces members of the slice. */
  set(change: Partial<T>): void;
  /** Back to the initial value. */
  reset(): void;
}

const names = new Set<string>();

export function defineSlice<T extends object>(name: string, init: () => T): Slice<T> {
  if (names.has(name)) throw new Error(`screen state "${name}" is defined twice`);
  names.add(name);
  let value = init();
  const slice: Slice<T> = {
    name,
    get: () => value,
    set: (change) => {
      value = { ...value, ...change };
    },
    reset: () => {
      value = init();
    },
  };
  return slice;
}
