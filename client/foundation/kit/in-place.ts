// Updates between renders, for what changes every 150 ms (a clock, a bar, a counter): a route's
// `tick` writes the new text or style straight into the element it rendered, and nothing else of
// the page is touched. The next render draws the same value from the state anyway.

/** Sets the text of the element with this id when it differs; false when the element is absent. */
export function setText(id: string, text: string): boolean {
  const el = document.getElementById(id);
  if (!el) return false;
  if (el.textContent !== text) el.textContent = text;
  return true;
}
