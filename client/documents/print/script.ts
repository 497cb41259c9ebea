// The only script a document carries (its text is this function's source, run under the
// document's own nonce): it waits for the fonts, fits every sheet to its page, wires the
// "Печать" button and, for the print frame and the saved file, opens the print dialog.
// Self-contained on purpose: nothing outside the function exists inside the document.

/** The document's script. Never call it in the page: it is serialised into documents. */
export function docScript(): void {
  const root = document.documentElement;
  const how = root.getAttribute('data-how') || '';
  const px = (n: number): string => `${Math.round(n * 100) / 100}px`;
  const all = <T extends Element>(sel: string, inside: ParentNode = document): T[] => Array.prototype.slice.call(inside.querySelectorAll(sel));
  const tell = (what: string): void => {
    try {
      if (window.parent && window.parent !== window) window.parent.postMessage({ zt: 'doc', what, fitMs, loadedAt: performance.now() - fitMs }, '*');
    } catch {
      /* a document opened on its own has nobody to tell */
    }
  };

  const button = document.getElementById('docPrint');
  if (button) button.addEventListener('click', () => window.print());

  // A line wider than its box gets a smaller font, in half-unit steps, down to its floor: the
  // name lines from 20 units to 12, the club lines from 15 to 9. Every read before every write, so
  // that the whole document is laid out a few times, not once per line.
  const LINES: Array<[string, number, number]> = [
    ['.pr-nm', 20, 12],
    ['.pr-cl', 15, 9],
  ];
  const wide = (e: HTMLElement): boolean => e.scrollWidth > e.clientWidth + 0.5;
  const fitLines = (again: boolean): void => {
    const lines = LINES.flatMap(([sel, max, min]) => all<HTMLElement>(sel).map((e) => ({ e, max, min })));
    if (again) for (const l of lines) l.e.style.fontSize = '';
    const over = lines.filter((l) => wide(l.e));
    // The first guess in proportion to the overflow (text widths scale with the font)…
    const guess = over.map((l) => Math.max(l.min, Math.min(l.max, Math.floor(((l.max * l.e.clientWidth) / l.e.scrollWidth) * 2) / 2)));
    over.forEach((l, i) => (l.e.style.fontSize = px(guess[i]!)));
    // …then half a unit at a time for the few that still overflow.
    let rest = over.filter((l) => parseFloat(l.e.style.fontSize) > l.min && wide(l.e));
    for (let guard = 0; rest.length && guard < 20; guard++) {
      for (const l of rest) l.e.style.fontSize = px(Math.max(l.min, parseFloat(l.e.style.fontSize) - 0.5));
      rest = rest.filter((l) => parseFloat(l.e.style.fontSize) > l.min && wide(l.e));
    }
  };

  // The places column beside a bracket: scaled to the bracket's height, between 0.45 and 1.
  // Every read before every write: one layout for all the columns of the document.
  const fitPlaces = (): void => {
    const cols = all<HTMLElement>('.pr-pcol')
      .map((col) => ({ col, inner: col.firstElementChild as HTMLElement | null, tree: col.previousElementSibling as HTMLElement | null }))
      .filter((x): x is { col: HTMLElement; inner: HTMLElement; tree: HTMLElement } => !!x.inner && !!x.tree);
    for (const { col, inner } of cols) {
      inner.style.transform = '';
      col.style.width = '';
      col.style.height = '';
    }
    const sizes = cols.map(({ inner, tree }) => ({ h: tree.offsetHeight, ih: Math.max(1, inner.offsetHeight), iw: inner.offsetWidth }));
    cols.forEach(({ col, inner }, i) => {
      const z = sizes[i]!;
      const k = Math.max(0.45, Math.min(1, z.h / z.ih));
      inner.style.transform = `scale(${k})`;
      col.style.width = px(z.iw * k);
      col.style.height = px(z.ih * k);
    });
  };

  const floor2 = (v: number): number => Math.floor(v * 100 + 1e-6) / 100;
  const MIN_SCALE = 0.12;

  const natural = (inner: HTMLElement): { w: number; h: number } => {
    inner.style.transform = '';
    return { w: Math.max(1, inner.scrollWidth, inner.offsetWidth), h: Math.max(1, inner.offsetHeight) };
  };
  const outer = (el: Element | null): number => (el ? (el as HTMLElement).offsetHeight : 0);

  // The sheets: each body scaled down in steps of 0.01 until it fits under the header and above
  // the footer. All sheets are measured first, then all are scaled (one layout for the document).
  const fitSheets = (sheets: HTMLElement[]): void => {
    const parts = sheets
      .map((sheet) => {
        const body = sheet.querySelector<HTMLElement>('.doc-body');
        const inner = body ? body.querySelector<HTMLElement>('.doc-inner') : null;
        return { sheet, body, inner };
      })
      .filter((x): x is { sheet: HTMLElement; body: HTMLElement; inner: HTMLElement } => !!x.body && !!x.inner);
    for (const { inner } of parts) inner.style.transform = '';
    const sizes = parts.map(({ sheet, inner }) => ({
      W: sheet.clientWidth,
      avail: sheet.clientHeight - outer(sheet.querySelector('.doc-head')) - outer(sheet.querySelector('.doc-foot')) - 24,
      w: Math.max(1, inner.scrollWidth, inner.offsetWidth),
      h: Math.max(1, inner.offsetHeight),
    }));
    parts.forEach(({ sheet, body, inner }, i) => {
      const { W, avail, w, h } = sizes[i]!;
      const s = Math.max(MIN_SCALE, Math.min(1, floor2(Math.min(W / w, avail / h))));
      inner.style.transform = `scale(${s})`;
      inner.style.marginLeft = px(Math.max(0, (W - w * s) / 2));
      // A pixel to spare: a box border on the last line must not be cut by rounding.
      body.style.height = px(Math.ceil(h * s) + 1);
      sheet.setAttribute('data-scale', String(s));
    });
  };

  // Two landscape sheets of one bracket, cut through the middle of the final's box.
  const fitSplit = (first: HTMLElement, second: HTMLElement): void => {
    const b1 = first.querySelector<HTMLElement>('.doc-body');
    const b2 = second.querySelector<HTMLElement>('.doc-body');
    const i1 = b1?.querySelector<HTMLElement>('.doc-inner');
    const i2 = b2?.querySelector<HTMLElement>('.doc-inner');
    if (!b1 || !b2 || !i1 || !i2) return;
    const W = first.clientWidth;
    const avail1 = first.clientHeight - outer(first.querySelector('.doc-head')) - outer(first.querySelector('.doc-foot')) - 24;
    const avail2 = second.clientHeight - outer(second.querySelector('.doc-foot')) - 24;
    const { w, h } = natural(i1);
    i2.style.transform = '';
    const boxes = all<HTMLElement>('.pr-box', i1);
    const mark = i1.querySelector<HTMLElement>('.pr-final') || boxes[boxes.length - 1] || null;
    const top = i1.getBoundingClientRect().top;
    const cutAt = mark ? mark.getBoundingClientRect().top - top + mark.offsetHeight / 2 : h / 2;
    // The largest scale at which the cut through the final leaves each part on its sheet; when
    // no scale does (a final far from the middle), the one at which the whole fits twice the
    // height, cut no lower than the first sheet allows.
    const fitsAt = (s: number, strict: boolean): boolean => {
      if (w * s > W) return false;
      if (strict) return cutAt * s <= avail1 && h * s - cutAt * s <= avail2;
      return h * s <= avail1 + avail2 && h * s - Math.min(cutAt * s, avail1) <= avail2;
    };
    let s = 1;
    while (s > MIN_SCALE && !fitsAt(s, true)) s = floor2(s - 0.01);
    if (!fitsAt(s, true)) {
      s = 1;
      while (s > MIN_SCALE && !fitsAt(s, false)) s = floor2(s - 0.01);
    }
    s = Math.max(MIN_SCALE, s);
    const cut = Math.min(cutAt * s, avail1);
    const left = px(Math.max(0, (W - w * s) / 2));
    i1.style.transform = `scale(${s})`;
    i2.style.transform = `translateY(${px(-cut)}) scale(${s})`;
    i1.style.marginLeft = left;
    i2.style.marginLeft = left;
    b1.style.height = px(cut);
    b2.style.height = px(Math.max(0, h * s - cut));
    first.setAttribute('data-scale', String(s));
    first.setAttribute('data-cut', String(Math.round(cut)));
  };

  let fits = 0;
  /** How long the last fitting took (the benchmark reports it apart from loading the document). */
  let fitMs = 0;
  const fitAll = (): void => {
    const t0 = performance.now();
    // A sheet that cannot be fitted still prints as it is: never stop before the print dialog.
    try {
      fitLines(fits > 0);
      fitPlaces();
      fitSheets(all<HTMLElement>('.doc-sheet[data-fit]'));
      for (const first of all<HTMLElement>('.doc-sheet[data-split="1"]')) {
        const second = first.nextElementSibling as HTMLElement | null;
        if (second && second.getAttribute('data-split') === '2') fitSplit(first, second);
      }
    } catch (e) {
      root.setAttribute('data-fit-error', String(e));
    }
    fitMs = performance.now() - t0;
    root.setAttribute('data-fitted', String(++fits));
  };

  const afterFit = (): void => {
    if (how === 'frame') {
      tell('fitted');
      try {
        window.print();
        tell('printed');
      } catch {
        tell('failed');
      }
    } else if (how === 'file') {
      const later = (): void => {
        setTimeout(() => window.print(), 300);
      };
      if (document.readyState === 'complete') later();
      else window.addEventListener('load', later);
    }
  };

  // Measuring with fallback metrics and then getting the real font would overflow the sheet:
  // wait for the fonts (offline the document names only local ones, so this is at once).
  let started = false;
  const start = (): void => {
    if (started) return;
    started = true;
    fitAll();
    afterFit();
  };
  const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
  if (fonts && fonts.ready) {
    fonts.ready.then(start, start);
    setTimeout(start, 5000);
    fonts.addEventListener('loadingdone', () => {
      if (started) fitAll();
    });
  } else {
    start();
  }
}
