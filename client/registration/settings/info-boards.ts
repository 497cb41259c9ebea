// Which mats each information board of the hall shows: the counts of the settings, or an even split.
export interface BoardMats {
  board: number;
  first: number;
  last: number;
}

/** The mats of boards 1…infoN for `mats` mats; a board may get none when there are more boards than mats. */
export function boardMats(infoN: number, infoCut: readonly number[], mats: number): BoardMats[] {
  const n = Math.min(4, Math.max(1, Math.round(infoN) || 1));
  const counts = Array.from({ length: n }, (_, i) => Math.max(0, Math.round(Number(infoCut[i]) || 0)));
  const sum = counts.reduce((a, b) => a + b, 0);
  if (sum === 0 || sum > mats || counts.some((c) => c === 0)) {
    for (let i = 0; i < n; i++) counts[i] = Math.floor(mats / n) + (i < mats % n ? 1 : 0);
  } else if (sum < mats) {
    counts[n - 1]! += mats - sum;
  }
  const out: BoardMats[] = [];
  let next = 1;
  for (let i = 0; i < n; i++) {
    out.push({ board: i + 1, first: next, last: next + counts[i]! - 1 });
    next += counts[i]!;
  }
  return out;
}

/** "Татами 1–3", "Татами 4" (the mat word of the sport). */
export function boardRange(mat: string, b: BoardMats): string {
  if (b.last < b.first) return mat;
  return b.first === b.last ? `${mat} ${b.first}` : `${mat} ${b.first}–${b.last}`;
}
