// The regulations form: what each field stores, with the limits every stored value keeps even
// when the browser's own form check was bypassed.
import { JE } from '../../foundation';
import type { CirclePoints, EffectiveSettings, Settings, TournamentMode } from '../../foundation';

/** A form field's text, or null when the form has no such (enabled) field. */
export type FieldReader = (name: string) => string | null;

export const REGLAMENT_VALUES = ['during', 'bronze_during', 'end_both'] as const;
export const MAT_ORDER_VALUES = ['rounds', 'cats'] as const;
const MODES: readonly TournamentMode[] = ['lich', 'lk', 'kom'];

/** A number typed with a decimal point or comma; NaN for anything else, including an empty field. */
export function parseDecimal(text: string | null | undefined): number {
  const s = String(text ?? '').trim().replace(',', '.');
  if (!s || !/^[-+]?(\d+\.?\d*|\.\d+)$/.test(s)) return NaN;
  return Number(s);
}

/** An integer within lo–hi; `empty` when the text holds no number. */
export function clampInt(text: string | null | undefined, lo: number, hi: number, empty: number): number {
  const n = parseDecimal(text);
  if (!Number.isFinite(n)) return empty;
  return Math.min(hi, Math.max(lo, Math.round(n)));
}

function clampNumber(n: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, n));
}

/** The info-board mat counts as stored: four integers 0–8. */
export function infoCutOf(s: Pick<Settings, 'infoCut'>): number[] {
  const stored = Array.isArray(s.infoCut) ? s.infoCut : [];
  return [0, 1, 2, 3].map((i) => {
    const v = Number(stored[i]);
    return Number.isFinite(v) ? clampNumber(Math.round(v), 0, 8) : 0;
  });
}

/** The address fields: older tournaments kept them inside `act` or in `venueOrg`. */
export function venueFields(s: Settings): { address: string; venueRep: string; orgName: string; orgRep: string } {
  const act = (s.act && typeof s.act === 'object' ? s.act : {}) as Record<string, unknown>;
  const text = (v: unknown): string => (typeof v === 'string' ? v : '');
  return {
    address: s.address !== undefined ? text(s.address) : text(act.address),
    venueRep: s.venueRep !== undefined ? text(s.venueRep) : text(act.rep),
    orgName: s.orgName !== undefined ? text(s.orgName) : text(s.venueOrg) || text(act.org),
    orgRep: text(s.orgRep),
  };
}

/**
 * Applies the form to a deep copy of the effective settings and returns the document to save.
 * Fields the form does not show (sport-dependent ones, disabled board counts) keep their value.
 */
export function applyRegulations(base: EffectiveSettings, field: FieldReader): Settings {
  const s: Settings = base;
  const sport = base.sport;

  const mode = field('mode');
  if (mode !== null) {
    const m = mode.trim() as TournamentMode;
    s.mode = MODES.includes(m) ? m : MODES.includes(base.mode) ? base.mode : 'lk';
  }
  for (const k of ['name', 'place', 'address', 'venueRep', 'orgName', 'orgRep'] as const) {
    const v = field(k);
    if (v !== null) s[k] = v.trim();
  }
  const date = field('date');
  if (date !== null) s.date = date;

  const num = (name: string, lo: number, hi: number, empty: number, prev: unknown): number => {
    const v = field(name);
    if (v === null) return typeof prev === 'number' && Number.isFinite(prev) ? clampNumber(Math.round(prev), lo, hi) : empty;
    return clampInt(v, lo, hi, empty);
  };
  s.days = num('days', 1, 30, 1, base.days);
  s.tatami = num('tatami', 1, 8, 1, base.tatami);
  s.tatamiSet = true;
  s.infoN = num('infoN', 1, 4, 1, base.infoN);
  const cut = infoCutOf(base);
  s.infoCut = cut.map((prev, i) => {
    const v = field(`infoCut${i + 1}`);
    return v === null ? prev : clampInt(v, 0, 8, 0);
  });
  s.rrMax = num('rrMax', 2, 6, 5, base.rrMax);

  const minRest = field('minRest');
  if (minRest !== null) {
    const n = parseDecimal(minRest);
    s.minRest = Number.isFinite(n) ? clampNumber(n, 0, 60) : 0;
  }

  const prevPts = base.pts ?? { ippon: 10, waza: 7, yuko: 5 };
  const pts = { ...prevPts };
  for (const k of ['ippon', 'waza', 'yuko'] as const) {
    const v = field(`pts_${k}`);
    if (v === null) continue;
    const n = parseDecimal(v);
    pts[k] = Number.isFinite(n) ? n : 0;
  }
  s.pts = pts;

  if (sport === 'sambo' && JE().CIRCLE_KEYS.some((k) => field(`circle_${k}_0`) !== null)) {
    const prev = JE().circlePoints(base.circle);
    const circle = {} as CirclePoints;
    for (const k of JE().CIRCLE_KEYS) {
      const cell = (i: 0 | 1): number => {
        const v = field(`circle_${k}_${i}`);
        if (v === null) return prev[k][i];
        const n = parseDecimal(v);
        return Number.isFinite(n) ? n : JE().SAMBO_CIRCLE[k][i];
      };
      circle[k] = [cell(0), cell(1)];
    }
    s.circle = circle;
  }

  const teamPts = field('teamPts');
  if (teamPts !== null) s.teamPts = teamPts;

  const gap = field('gap');
  if (gap !== null) {
    const n = parseDecimal(gap);
    s.gap = Number.isFinite(n) ? Math.max(0, n) : 0.5;
  }

  const matOrder = field('matOrder');
  if (matOrder !== null && (MAT_ORDER_VALUES as readonly string[]).includes(matOrder)) {
    s.matOrder = matOrder as Settings['matOrder'];
  }

  const reglament = field('reglament');
  if (reglament !== null && (REGLAMENT_VALUES as readonly string[]).includes(reglament)) {
    const before = base.reglament ?? 'during';
    s.reglament = reglament as Settings['reglament'];
    // A final block opened by hand belongs to the old rule.
    if (reglament !== before) delete s.finalsOpen;
  }
  return s;
}
