// Calendar dates as the secretary sees them.

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** The local calendar date, "YYYY-MM-DD" (a tournament created after midnight UTC+3 is still today). */
export function localDate(now: Date): string {
  return `${now.getFullYear()}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
}
