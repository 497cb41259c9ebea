// The roles a main computer grants, their labels in selectors and messages, and which of them
// only show something (display roles need no grant of their own once a device is granted).
import type { EffectiveSettings } from '../../model/documents';

export const FIXED_ROLES = ['full', 'glavsud', 'nagrada', 'vesy', 'info', 'uchtablo'] as const;

const FIXED_LABELS: Record<string, string> = {
  full: 'Секретарь (все разделы)',
  glavsud: 'Главный судья — пульт',
  nagrada: 'Наградная группа — пульт',
  vesy: 'Взвешивание — пульт',
  info: 'Инфотабло',
  uchtablo: 'Табло для участников',
};

/** "татами" in judo, "ковра" in sambo and the games: the genitive after "Пульт", "Табло". */
export function matGenitive(sport: unknown): string {
  return sport === 'judo' ? 'татами' : 'ковра';
}

/** A mat role: `tatami-3` → { kind: 'tatami', mat: 3 }. */
export function matRole(role: string): { kind: 'tatami' | 'tablo' | 'ruk'; mat: number } | null {
  const m = /^(tatami|tablo|ruk)-(\d{1,6})$/.exec(role);
  if (!m || Number(m[2]) < 1) return null;
  return { kind: m[1] as 'tatami' | 'tablo' | 'ruk', mat: Number(m[2]) };
}

/** `info` → 0, `info-2` → 2, anything else null. */
export function infoRole(role: string): number | null {
  if (role === 'info') return 0;
  const m = /^info-(\d{1,6})$/.exec(role);
  return m ? Number(m[1]) : null;
}

export function roleLabel(role: string, s: Pick<EffectiveSettings, 'sport'>): string {
  const fixed = FIXED_LABELS[role];
  if (fixed) return fixed;
  const mr = matRole(role);
  if (mr) {
    const mat = matGenitive(s.sport);
    if (mr.kind === 'tatami') return `Пульт ${mat} ${mr.mat}`;
    if (mr.kind === 'tablo') return `Табло ${mat} ${mr.mat}`;
    return `Пульт руководителя ${mat} ${mr.mat}`;
  }
  const board = infoRole(role);
  if (board) return `Инфотабло ${board}`;
  return role;
}

/** Every role the selector offers: the fixed ones, then each mat role for mats 1 to the mat count. */
export function grantableRoles(s: Pick<EffectiveSettings, 'tatami'>): string[] {
  const mats = Math.max(1, Math.floor(Number(s.tatami) || 1));
  const out: string[] = [...FIXED_ROLES];
  for (const kind of ['tatami', 'tablo', 'ruk']) for (let n = 1; n <= mats; n++) out.push(`${kind}-${n}`);
  return out;
}

/** Scoreboards, supervisors' screens, information boards and the participants' board only show. */
export function isDisplayRole(role: string): boolean {
  if (role === 'uchtablo') return true;
  if (infoRole(role) !== null) return true;
  const mr = matRole(role);
  return !!mr && (mr.kind === 'tablo' || mr.kind === 'ruk');
}
