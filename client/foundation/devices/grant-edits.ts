// The grant documents the main computer writes for each granting action. Each returns a new
// document and keeps the fields it does not manage.
import type { GrantDoc } from '../../model/documents';
import { grantedRoles } from './access-rules';

function liveRoles(g: GrantDoc | undefined): string[] {
  return g && !g.revoked && typeof g.role === 'string' && g.role ? grantedRoles(g) : [];
}

/** The further screens, without blanks and repeats. */
function extraOf(g: GrantDoc | undefined): string[] {
  const list = Array.isArray(g?.extra) ? g.extra : [];
  return [...new Set(list.filter((r): r is string => typeof r === 'string' && r !== ''))];
}

/** A screen chosen in the device's selector; "" withdraws access. */
export function chooseRole(g: GrantDoc | undefined, role: string, now: number): GrantDoc {
  if (role === '') return { ...g, role: '', revoked: true, at: now };
  return { ...g, role, extra: extraOf(g).filter((r) => r !== role), revoked: false, at: now };
}

/** Allows the screen a window asks for: a new grant, or one more screen for a granted device. */
export function allowScreen(g: GrantDoc | undefined, want: string, now: number): GrantDoc {
  const live = liveRoles(g);
  if (live.length === 0) return { role: want, extra: [], revoked: false, at: now };
  if (live.includes(want)) return { ...g!, extra: extraOf(g).filter((r) => r !== g!.role), at: now };
  return { ...g!, extra: [...extraOf(g).filter((r) => r !== g!.role), want], at: now };
}

export function removeExtra(g: GrantDoc, role: string, now: number): GrantDoc {
  return { ...g, extra: extraOf(g).filter((r) => r !== role), at: now };
}

/** Switches the device off: no role, no further screens. */
export function switchOff(g: GrantDoc | undefined, now: number): GrantDoc {
  return { ...g, role: '', extra: [], revoked: true, at: now };
}
