// The results protocol ("protokol.html"): the standings by club, every drawn category with its
// places and the course of its bouts, the refereeing of finals and bronze bouts, the judges'
// list, the mats' crews and the signatures. Built from any tournament's data.
import { html, join, JE, type EffectiveSettings, type SafeHtml } from '../foundation';
import {
  crewOf,
  docHeader,
  officialsBlock,
  ROLE_CHIEF,
  ROLE_DEPUTY,
  ROLE_SECRETARY,
  wholeName,
  type PrintDoc,
} from '../documents';
import type { Tournament } from './data';

export const KIND_RESULTS = 'Протокол соревнований';
export const FILE_PROTOCOL = 'protokol.html';
export const protocolTitle = (s: EffectiveSettings): string => `Протокол: ${String(s.name ?? '').trim()}`;

type Cat = ReturnType<ReturnType<typeof JE>['drawnCategories']>[number];

const nameOf = (t: Tournament, id: unknown): string => {
  const a = typeof id === 'string' ? t.athletes[id] : undefined;
  return a ? wholeName(a.name) : '';
};

export function standingsTables(t: Tournament): SafeHtml {
  const list = JE().tournamentStandings(t.cats, t.athletes, t.settings);
  return join(
    list.map(
      (st) => html`<section class="rs-block"><h3>${st.title}</h3>${
        st.rows.length
          ? html`<table class="rs-table rs-standing"><thead><tr><th>Место</th><th>Клуб</th><th>1</th><th>2</th><th>3</th><th>5</th><th>Очки</th></tr></thead><tbody>${st.rows.map(
              (r, i) => html`<tr><td>${i + 1}</td><td>${r.club}</td><td>${r.g}</td><td>${r.s}</td><td>${r.b}</td><td>${r.f}</td><td><b>${r.pts}</b></td></tr>`,
            )}</tbody></table>`
          : html`<p class="rs-note">Появится после первых завершённых категорий.</p>`
      }</section>`,
    ),
  );
}

function placeCell(r: { place: number; sub?: number; group?: string }): string {
  return `${r.place}${r.sub ? ` (${r.sub})` : ''}${r.group ? `, подгруппа ${JE().groupLetter(r.group)}` : ''}`;
}

function boutsTable(c: Cat, t: Tournament): SafeHtml {
  const J = JE();
  const s = t.settings;
  const r = J.resolver(c.cat, s);
  const number = new Map((c.cat.matches ?? []).map((m, i) => [m.id, i + 1]));
  const done = r.bouts.filter((b) => r.st[b.id]?.status === 'done' && b.res);
  if (!done.length) return html``;
  const judo = s.sport === 'judo';
  const rows = done.map((b) => {
    const st = r.st[b.id]!;
    const res = b.res!;
    const how = J.winLabel(res.type, s.sport) + (res.gs ? ', золотой счёт' : '');
    return html`<tr><td>${number.get(b.id) ?? ''}</td><td>${J.cyrGroups(b.label)}</td><td>${nameOf(t, st.a)}</td><td>${nameOf(t, st.b)}</td><td><b>${nameOf(
      t,
      st.winner,
    )}</b></td><td>${how}</td><td>${J.mmss(res.sec)}</td></tr>`;
  });
  return html`<h4>Ход соревнований</h4><table class="rs-table rs-bouts"><thead><tr><th>№</th><th>Стадия</th><th>${judo ? 'Белый' : 'Красный'}</th><th>Синий</th><th>Победитель</th><th>Как закончилась</th><th>Время, мин</th></tr></thead><tbody>${rows}</tbody></table>`;
}

function categoryBlock(c: Cat, t: Tournament): SafeHtml {
  const J = JE();
  const places = J.computePlaces(c.cat, t.settings).rows;
  const sys = (c.cat.matches ?? []).length ? J.systemLabel(c.cat.system) || 'Без схваток' : 'Без схваток';
  const rows = places.map((p) => {
    const a = t.athletes[p.id];
    const club = String(a?.club ?? '').trim();
    return html`<tr class="${p.place <= 3 ? `p${p.place}` : ''}"><td>${placeCell(p)}</td><td><b>${wholeName(a?.name ?? p.id)}</b>${club ? `, ${club}` : ''}</td><td>${J.fmtDob(
      a,
    )}</td><td>${J.levelText(a)}</td></tr>`;
  });
  return html`<section class="rs-cat" data-cat="${c.id}"><h3>${c.title}</h3><p class="rs-sys">Система: ${sys}. Участников: ${c.cat.roster.length}.</p>${
    rows.length
      ? html`<table class="rs-table rs-places"><thead><tr><th>Место</th><th>Спортсмен</th><th>Дата рождения</th><th>Уровень</th></tr></thead><tbody>${rows}</tbody></table>`
      : html`<p class="rs-note">Мест пока нет</p>`
  }${boutsTable(c, t)}</section>`;
}

/** The refereeing of finals and bronze bouts: only bouts with a referee assigned. */
function finalsTable(t: Tournament, cats: readonly Cat[]): SafeHtml {
  const s = t.settings;
  const refs = s.finalRefs && typeof s.finalRefs === 'object' ? s.finalRefs : {};
  const w = JE().sportWords(s.sport, s.disc);
  const rows: SafeHtml[] = [];
  for (const c of cats) {
    (c.cat.matches ?? []).forEach((m, i) => {
      const names = refs[`${c.id}|${m.id}`];
      if (!Array.isArray(names) || !String(names[0] ?? '').trim()) return;
      const judges = names.slice(1).map((n) => String(n ?? '').trim()).filter(Boolean).join(', ');
      rows.push(html`<tr><td>${Number(c.cat.tatami) > 0 ? `${w.mat} ${c.cat.tatami}` : ''}</td><td>${c.title}</td><td>${`${m.label} № ${i + 1}`}</td><td>${String(
        names[0],
      ).trim()}</td><td>${judges}</td></tr>`);
    });
  }
  if (!rows.length) return html``;
  return html`<section class="rs-block"><h3>Судейство финалов и схваток за 3-е место</h3><table class="rs-table"><thead><tr><th>${w.mat}</th><th>Категория</th><th>Схватка</th><th>Рефери</th><th>Судьи</th></tr></thead><tbody>${rows}</tbody></table></section>`;
}

const ROLE_ORDER = [ROLE_CHIEF, ROLE_DEPUTY, ROLE_SECRETARY];

/** The mat a judge serves on (the lowest, when several), for the order of the list. */
function judgeMat(name: string, s: EffectiveSettings): number {
  const crews = s.matCrew && typeof s.matCrew === 'object' ? s.matCrew : {};
  let best = Infinity;
  for (const [mat, crew] of Object.entries(crews)) {
    if (!crew || typeof crew !== 'object') continue;
    const all = Object.values(crew).flatMap((v) => (Array.isArray(v) ? v : []));
    if (all.some((n) => String(n ?? '').trim() === name)) best = Math.min(best, Number(mat) || Infinity);
  }
  return best;
}

function judgesTable(t: Tournament): SafeHtml {
  const s = t.settings;
  const list = (Array.isArray(s.judges) ? s.judges : []).filter((j) => j && String(j.name ?? '').trim());
  if (!list.length) return html``;
  const rank = (role: string) => {
    const i = ROLE_ORDER.indexOf(role);
    return i >= 0 ? i : role ? ROLE_ORDER.length : ROLE_ORDER.length + 1;
  };
  const sorted = list
    .map((j, i) => ({ j, i, mat: judgeMat(String(j.name).trim(), s) }))
    .sort((x, y) => rank(String(x.j.role ?? '')) - rank(String(y.j.role ?? '')) || x.mat - y.mat || x.i - y.i);
  return html`<section class="rs-block"><h3>Судейская коллегия</h3><table class="rs-table"><thead><tr><th>Должность</th><th>Фамилия Имя Отчество</th><th>Категория</th><th>Город</th></tr></thead><tbody>${sorted.map(
    ({ j }) => html`<tr><td>${j.role ?? ''}</td><td>${j.name}</td><td>${j.cat ?? ''}</td><td>${j.city ?? ''}</td></tr>`,
  )}</tbody></table></section>`;
}

function crewsTable(t: Tournament): SafeHtml {
  const s = t.settings;
  const w = JE().sportWords(s.sport, s.disc);
  const judo = s.sport === 'judo';
  const rows: SafeHtml[] = [];
  const mats = Math.max(1, Math.min(8, Math.round(Number(s.tatami)) || 1));
  for (let n = 1; n <= mats; n++) {
    const crew = crewOf(n, s);
    if (!crew.length) continue;
    rows.push(html`<tr><td><b>${`${w.mat} ${n}`}</b></td><td>${join(crew.map(([role, names]) => html`<div>${role}: ${names.join(', ')}</div>`))}</td></tr>`);
  }
  if (!rows.length) return html``;
  return html`<section class="rs-block"><h3>${`Судейские бригады ${judo ? 'татами' : 'ковров'}`}</h3><table class="rs-table"><tbody>${rows}</tbody></table></section>`;
}

/** The results protocol of a tournament. */
export function resultsProtocol(t: Tournament): PrintDoc {
  const cats = JE().drawnCategories(t.athletes, t.cats, t.settings);
  return {
    title: protocolTitle(t.settings),
    body: html`<section class="doc-flow rs-doc">${docHeader(KIND_RESULTS, null, null, t.settings)}${standingsTables(t)}${join(
      cats.map((c) => categoryBlock(c, t)),
    )}${finalsTable(t, cats)}${judgesTable(t)}${crewsTable(t)}<footer class="rs-foot">${officialsBlock(t.settings)}</footer></section>`,
  };
}
