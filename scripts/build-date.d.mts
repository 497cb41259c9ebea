/** DD.MM.YYYY of a time in seconds, in UTC. */
export function formatDate(seconds: number): string;
/** The build date of the sources in `dir`: SOURCE_DATE_EPOCH, else the commit's date, else the newest source file's. */
export function buildDate(dir?: string, env?: Record<string, string | undefined>): string;
