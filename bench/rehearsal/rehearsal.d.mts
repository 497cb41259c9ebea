export interface RehearsalOptions {
  mats?: number;
  athletes?: number;
  devices?: number;
  kill?: boolean;
  reloadPanel?: boolean;
  cutTabloMs?: number;
  bin?: string;
  page?: string;
  out?: string;
  log?: (line: string) => void;
}
export interface Check {
  name: string;
  ok: boolean;
  detail: string;
}
export interface Rehearsal {
  figures: Record<string, unknown> & { bouts: number };
  checks: Check[];
  errors: string[];
  events: Array<{ t: number; what: string }>;
  dir: string;
  out: string;
}
export const FULL_DAY: Required<Pick<RehearsalOptions, 'mats' | 'athletes' | 'devices' | 'kill' | 'reloadPanel' | 'cutTabloMs'>>;
export function runRehearsal(o?: RehearsalOptions): Promise<Rehearsal>;
export function report(r: Rehearsal, opt: RehearsalOptions): string;
export function pct(xs: number[], p: number): number;
