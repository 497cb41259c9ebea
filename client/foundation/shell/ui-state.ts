// The page's navigation state and the list filters that several screens share; never stored.

export interface Ui {
  route: string;
  /** Mat number of the mat routes. */
  tat: number;
  /** Information board 1–4. */
  infoBoard: number;
  cat: string | null;
  age: string;
  g: string;
  q: string;
  sel: Set<string>;
  edit: string | null;
  sortA: string;
  wf: string;
  vadd: boolean;
  /** Sound on this device, on by default. */
  sound: boolean;
  /** Chosen server address when browser storage is unavailable. */
  addr: string | null;
  /** The screen this window asks for (from the address fragment). */
  want: string;
}
// The state of single screens is not here: each feature keeps its own typed slice (defineSlice).

export function newUi(): Ui {
  return {
    route: 'turnir',
    tat: 1,
    infoBoard: 1,
    cat: null,
    age: '',
    g: '',
    q: '',
    sel: new Set(),
    edit: null,
    sortA: '',
    wf: '',
    vadd: false,
    sound: true,
    addr: null,
    want: '',
  };
}
