// The judges' printed papers: the crews of the mats and the referees of the finals.
import { html, type EffectiveSettings, type Replica } from '../foundation';
import { docHeader, signatureBlock, officialNames, ROLE_CHIEF, ROLE_SECRETARY, type PrintDoc } from '../documents';
import { boutNumber, finalBouts, storedRefs } from './finals';
import { CREW_KEYS, crewTitles, matCount, matCrewList, resolveJudge } from './model';

export const CREW_FILE = 'sudi-kovry.html';
export const FINALS_FILE = 'sudi-finaly.html';

const signatures = (s: EffectiveSettings) =>
  signatureBlock([
    [ROLE_CHIEF, officialNames(ROLE_CHIEF, s)],
    [ROLE_SECRETARY, officialNames(ROLE_SECRETARY, s)],
  ]);

/** "Распределение судей по татами": a row per mat that has anyone, a column per crew role. */
export function crewDoc(s: EffectiveSettings): PrintDoc | null {
  const title = s.sport === 'judo' ? 'Распределение судей по татами' : 'Распределение судей по коврам';
  const titles = crewTitles(s.sport);
  const mats = Array.from({ length: matCount(s) }, (_, i) => i + 1)
    .map((m) => ({ m, crew: matCrewList(s, m) }))
    .filter((x) => x.crew.some((r) => r.judges.length));
  if (!mats.length) return null;
  const matWord = s.sport === 'judo' ? 'Татами' : 'Ковёр';
  return {
    title,
    body: html`<section class="doc-flow jd-doc">${docHeader(title, null, null, s)}<table class="jd-doc-table"><thead><tr><th>${matWord}</th>${CREW_KEYS.map((k) => html`<th>${titles[k]}</th>`)}</tr></thead><tbody>${mats.map(
      (x) =>
        html`<tr data-mat="${x.m}"><td class="jd-doc-mat">${x.m}</td>${x.crew.map(
          (r) => html`<td>${r.judges.map((j) => html`<div>${j.name}${j.cat ? html` <span class="jd-doc-cat">${j.cat}</span>` : ''}</div>`)}</td>`,
        )}</tr>`,
    )}</tbody></table><footer>${signatures(s)}</footer></section>`,
  };
}

/** "Судейство финалов и схваток за 3-е место": the bouts with anyone assigned. */
export function finalsDoc(state: Pick<Replica, 'cats' | 'athletes'>, s: EffectiveSettings): PrintDoc | null {
  const title = 'Судейство финалов и схваток за 3-е место';
  const rowsOf = finalBouts(state.cats, state.athletes, s)
    .map((fb) => ({ fb, names: storedRefs(s, fb.key).map((r) => resolveJudge(s, r)?.name ?? '') }))
    .filter((x) => x.names.some(Boolean));
  if (!rowsOf.length) return null;
  const matWord = s.sport === 'judo' ? 'Татами' : 'Ковёр';
  return {
    title,
    body: html`<section class="doc-flow jd-doc">${docHeader(title, null, null, s)}<table class="jd-doc-table"><thead><tr><th>${matWord}</th><th>Категория</th><th>Схватка</th><th>Рефери</th><th>Судьи</th></tr></thead><tbody>${rowsOf.map(
      ({ fb, names }) =>
        html`<tr><td class="jd-doc-mat">${fb.mat || '—'}</td><td>${fb.title}</td><td>${fb.place === 1 ? 'Финал' : 'За 3-е место'} №${boutNumber(fb.bout)}<div class="jd-doc-pair">${fb.pair[0]} — ${fb.pair[1]}</div></td><td>${
          names[0]
        }</td><td>${names.slice(1).filter(Boolean).join(', ')}</td></tr>`,
    )}</tbody></table><footer>${signatures(s)}</footer></section>`,
  };
}
