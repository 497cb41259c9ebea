// Text fitting of the boards: an element marked `data-fit` whose text runs wider than its box is
// set smaller until it fits (the CSS multiplies its size by `--fit`). Runs after every render and
// when the window changes size, never on the 150 ms refresh.
const MIN_FIT = 0.3;

export function fitText(root: ParentNode | null): void {
  if (!root) return;
  const els = Array.from(root.querySelectorAll<HTMLElement>('[data-fit]'));
  // Reading all sizes first, then writing, keeps it to one layout per pass.
  for (const el of els) el.style.removeProperty('--fit');
  const ratios = els.map((el) => {
    const w = el.clientWidth;
    const sw = el.scrollWidth;
    return w > 0 && sw > w + 1 ? Math.max(MIN_FIT, w / sw) : 1;
  });
  els.forEach((el, i) => {
    if (ratios[i]! < 1) el.style.setProperty('--fit', ratios[i]!.toFixed(3));
  });
}
