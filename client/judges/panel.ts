// What the other screens show of the judges: a mat's crew (the mat control panel, the head
// judge's screen) and the referees of a called final. Small, cheap, escaped fragments.
import { html, type EffectiveSettings, type SafeHtml } from '../foundation';
import { boutReferees } from './finals';
import { matCrewList } from './model';

/** The crew of one mat as a compact block; nothing when the mat has no crew. */
export function matCrewHtml(s: EffectiveSettings, mat: number): SafeHtml {
  const roles = matCrewList(s, mat).filter((r) => r.judges.length);
  if (!roles.length) return html``;
  return html`<div class="jd-panel-crew" data-crew="${mat}"><span class="jd-pc-h">Бригада</span>${roles.map(
    (r) => html`<span class="jd-pc-r"><span class="jd-pc-t">${r.title}:</span> ${r.judges.map((j) => j.name).join(', ')}</span>`,
  )}</div>`;
}

/** The referees assigned to a bout (a final or a bout for third place), or nothing. */
export function boutRefereesHtml(s: EffectiveSettings, catId: string, boutId: string): SafeHtml {
  const r = boutReferees(s, catId, boutId);
  if (!r) return html``;
  const judges = r.judges.filter(Boolean);
  return html`<div class="jd-panel-refs" data-refs="${catId}|${boutId}"><span class="jd-pc-h">Судьи схватки</span>${
    r.referee ? html`<span class="jd-pc-r"><span class="jd-pc-t">Рефери:</span> ${r.referee}</span>` : ''
  }${judges.length ? html`<span class="jd-pc-r"><span class="jd-pc-t">Судьи:</span> ${judges.join(', ')}</span>` : ''}</div>`;
}
