// The judges' panel (`sudi`): the list of judges, the crews of the mats and the referees of the
// finals. The crew block is also what the head judge's screen shows.
import { html, join, options, rows, type EffectiveSettings, type SafeHtml, type ScreenContext } from '../foundation';
import { shownVersions, versioned } from '../competition';
import { boutNumber, finalBouts, finalsEligible, finalsLoad, storedRefs, type FinalBout } from './finals';
import {
  CATEGORIES,
  CHIEF_OFFICIALS,
  CREW_KEYS,
  CREW_MIN,
  crewPlace,
  crewsOf,
  crewTitles,
  freeJudges,
  judgesOf,
  matCount,
  POSITIONS,
  resolveJudge,
  type CrewKey,
  type Judge,
} from './model';
import type { JudgesState } from './state';

export const acts = {
  judgeAdd: 'judgeAdd',
  judgeDel: 'judgeDel',
  judgesFile: 'judgesFile',
  judgesTpl: 'judgesTpl',
  finalsToggle: 'finalsToggle',
  crewAdd: 'crewAdd',
  crewDel: 'crewDel',
  crewClear: 'crewClear',
  crewAuto: 'crewAuto',
  crewPrint: 'crewPrint',
  finalsAuto: 'finalsAuto',
  finalsClear: 'finalsClear',
  finalsPrint: 'finalsPrint',
} as const;
export const changes = { crewSet: 'crewSet', finRef: 'finRef' } as const;
export const SUBMIT_SAVE = 'saveJudges';

const matWords = (s: EffectiveSettings) => {
  const judo = s.sport === 'judo';
  return { mat: judo ? 'Татами' : 'Ковёр', lower: judo ? 'татами' : 'ковёр', byMats: judo ? 'татами' : 'коврам' };
};

const INTRO =
  'Внесите всех судей. Главный судья, зам. главного судьи и главный секретарь попадают в протокол, шахматки и строки подписей. Судей расставляют в блоке «Распределение судей по коврам» ниже.';

/** The selector keys of a judge's position and category in the list. */
export const roleSelKey = (id: string): string => `r:${id}`;
export const catSelKey = (id: string): string => `k:${id}`;

/** Only the chosen entry until the selector is touched (`hot`): sixty rows of full lists cost more to lay out than the rest of the screen. */
function lazyOptions(list: Array<[string, string]>, current: string, full: boolean): SafeHtml {
  return options(full ? list : list.filter(([v]) => v === current), current);
}

function judgeRow(s: EffectiveSettings, j: Judge, hot: string | null, shown?: ReadonlySet<string>): SafeHtml {
  const p = crewPlace(s, j.id);
  const w = matWords(s);
  const roles: Array<[string, string]> = [['', '—'], ...POSITIONS.map((r): [string, string] => [r, r])];
  if (j.role && !(POSITIONS as readonly string[]).includes(j.role)) roles.push([j.role, j.role]);
  const cats = CATEGORIES.map((c): [string, string] => [c, c || '—']);
  if (j.cat && !(CATEGORIES as readonly string[]).includes(j.cat)) cats.push([j.cat, j.cat]);
  const f = (name: string) => `${name}:${j.id}`;
  const rk = roleSelKey(j.id);
  const ck = catSelKey(j.id);
  // Sixty rows of form fields: a row whose markup is unchanged is left alone, not parsed again.
  return versioned(html`<tr data-key="${j.id}"><td><input type="hidden" name="${f('id')}" value="${j.id}"><input type="text" name="${f('name')}" id="jn-${j.id}" value="${j.name}" placeholder="Фамилия Имя Отчество" aria-label="Судья (ФИО)" autocomplete="off"></td><td><select name="${f('role')}" data-lazy="${rk}" aria-label="Должность">${lazyOptions(
    roles,
    j.role,
    hot === rk,
  )}</select></td><td><select name="${f('cat')}" data-lazy="${ck}" aria-label="Категория">${lazyOptions(cats, j.cat, hot === ck)}</select></td><td><input type="text" name="${f('city')}" value="${j.city}" aria-label="Город"></td><td><input type="text" name="${f(
    'org',
  )}" value="${j.org}" aria-label="Организация"></td><td class="jd-crew">${p ? `${p.title}, ${w.lower} ${p.mat}` : ''}</td><td><button type="button" class="btn small" data-act="${acts.judgeDel}" data-id="${j.id}" title="Удалить">×</button></td></tr>`, shown);
}

function listCard(ctx: ScreenContext, st: JudgesState, shown?: ReadonlySet<string>): SafeHtml {
  const s = ctx.settings;
  const js = judgesOf(s);
  const table = js.length
    ? html`<div class="jd-scroll"><table class="jd-table"><thead><tr><th>Судья (ФИО)</th><th>Должность</th><th>Категория</th><th>Город</th><th>Организация</th><th>В бригаде</th><th>Удалить</th></tr></thead><tbody>${js.map((j) =>
        judgeRow(s, j, st.hot, shown),
      )}</tbody></table></div>`
    : html`<p class="mute empty">Судей пока нет. Нажмите «Добавить судью».</p>`;
  return html`<section class="card jd-list" id="judgesCard"><h2>Судейская коллегия</h2><p class="mute">${INTRO}</p><form data-submit="${SUBMIT_SAVE}" id="judgesForm" autocomplete="off">${table}<div class="row"><button type="button" class="btn" data-act="${
    acts.judgeAdd
  }">Добавить судью</button><button type="button" class="btn" data-act="${acts.judgesFile}">Загрузить список судей</button><button type="button" class="btn" data-act="${
    acts.judgesTpl
  }" title="Таблица с нужными столбцами: ФИО, должность, категория, город">Шаблон списка</button><span class="grow"></span><button type="button" class="btn" data-act="${acts.finalsToggle}">${
    st.finals ? 'Скрыть распределение на финалы' : 'Распределить на финалы и за 3-е место'
  }</button><button type="submit" class="btn pri">Сохранить коллегию</button></div></form></section>`;
}

/** The options of one crew place: nobody, then every judge who may stand in a crew. */
function crewOptions(s: EffectiveSettings, candidates: readonly Judge[], mat: number, current: Judge | null, full: boolean): SafeHtml {
  const w = matWords(s);
  const list: Array<[string, string]> = [['', '—']];
  if (!full) {
    if (current) list.push([current.id, `${current.name}${current.cat ? `, ${current.cat}` : ''}`]);
    return options(list, current?.id ?? '');
  }
  for (const j of candidates) {
    const p = crewPlace(s, j.id);
    list.push([j.id, `${j.name}${j.cat ? `, ${j.cat}` : ''}${p && p.mat !== mat ? ` (${w.lower} ${p.mat})` : ''}`]);
  }
  if (current && !candidates.includes(current)) list.push([current.id, current.name]);
  return options(list, current?.id ?? '');
}

/** The selector key of a crew place and of a final's place. */
export const crewSelKey = (mat: number, k: string, i: number): string => `c:${mat}:${k}:${i}`;
export const finalSelKey = (key: string, i: number): string => `f:${key}:${i}`;

function matBox(s: EffectiveSettings, mat: number, candidates: readonly Judge[], edit: boolean, hot: string | null): SafeHtml {
  const crew = crewsOf(s)[mat]!;
  const titles = crewTitles(s.sport);
  const w = matWords(s);
  const line = (k: CrewKey) => {
    const places = crew[k].map((ref, i) => {
      const j = resolveJudge(s, ref);
      const key = crewSelKey(mat, k, i);
      const sel = edit
        ? html`<select data-chg="${changes.crewSet}" data-m="${mat}" data-k="${k}" data-i="${i}" data-lazy="${key}" aria-label="${titles[k]}">${crewOptions(s, candidates, mat, j, hot === key)}</select>`
        : html`<span class="jd-name">${j?.name || '—'}</span>`;
      return html`<span class="jd-place">${sel}${
        edit && i >= CREW_MIN[k] ? html`<button type="button" class="btn small" data-act="${acts.crewDel}" data-m="${mat}" data-k="${k}" data-i="${i}" title="Убрать место">×</button>` : ''
      }</span>`;
    });
    const more = edit && (k === 'ref' || k === 'side') ? html`<button type="button" class="btn small" data-act="${acts.crewAdd}" data-m="${mat}" data-k="${k}">+ ещё</button>` : '';
    return html`<div class="jd-role" data-k="${k}"><span class="jd-rt">${titles[k]}</span><span class="jd-places">${places}${more}</span></div>`;
  };
  return html`<div class="jd-mat" data-key="mat-${mat}" data-mat="${mat}"><h3>${w.mat} ${mat}</h3>${CREW_KEYS.map(line)}</div>`;
}

/**
 * The crew distribution block: one box per mat, the free judges, the draw, the print. The head
 * judge's screen shows the same block (`edit` false shows the crews without the lists).
 */
export function crewBlock(ctx: Pick<ScreenContext, 'settings'>, edit = true, hot: string | null = null): SafeHtml {
  const s = ctx.settings;
  const w = matWords(s);
  const named = judgesOf(s).filter((j) => j.name);
  const head = html`<h2>Распределение судей по ${w.byMats}</h2>`;
  if (!named.length) return html`<section class="card jd-crews" id="crewBlock">${head}<p class="mute empty">Сначала внесите судей в коллегию.</p></section>`;
  const candidates = named.filter((j) => !CHIEF_OFFICIALS.has(j.role));
  const mats = Array.from({ length: matCount(s) }, (_, i) => i + 1);
  const free = freeJudges(s);
  const judoText = `Выберите судью в списке напротив должности. Если судья уже стоит в другой бригаде, он будет перенесён сюда. Кнопка «+ ещё» добавляет место. «Расставить свободных судей» — жеребьёвка: свободные судьи случайно и равномерно распределяются по всем ${
    s.sport === 'judo' ? 'татами' : 'коврам'
  } так, чтобы в одной бригаде были судьи из разных организаций (если организация не указана — учитывается город).`;
  const buttons = edit
    ? html`<div class="row"><button type="button" class="btn pri" data-act="${acts.crewAuto}">Расставить свободных судей</button><button type="button" class="btn" data-act="${
        acts.crewPrint
      }">Печать расстановки</button><button type="button" class="btn" data-act="${acts.crewClear}">Очистить</button></div><p class="mute">${judoText}</p>`
    : '';
  return html`<section class="card jd-crews" id="crewBlock">${head}${buttons}<div class="jd-mats">${mats.map((m) => matBox(s, m, candidates, edit, hot))}</div><p class="jd-free" id="crewFree">${
    free.length ? `Не расставлены: ${free.map((j) => j.name).join(', ')}` : 'Все судьи расставлены.'
  }</p></section>`;
}

const FINALS_NOTE =
  'Автоматически заполняются только пустые места: сначала судьи, закреплённые за этим татами, затем незакреплённые, с равной нагрузкой. Назначенные судьи видны секретарю на пульте, когда схватка вызвана, и попадают в протокол.';

function finalRow(s: EffectiveSettings, fb: FinalBout, eligible: readonly Judge[], hot: string | null): SafeHtml {
  const refs = storedRefs(s, fb.key);
  const sel = (i: number) => {
    const cur = resolveJudge(s, refs[i]);
    const key = finalSelKey(fb.key, i);
    const list: Array<[string, string]> = [['', '—'], ...(hot === key ? eligible.map((j): [string, string] => [j.id, j.name]) : [])];
    // A stored judge who is no longer eligible stays selectable.
    if (cur && (hot !== key || !eligible.includes(cur))) list.push([cur.id, cur.name]);
    return html`<td><select data-chg="${changes.finRef}" data-key="${fb.key}" data-i="${i}" data-lazy="${key}" aria-label="${i === 0 ? 'Рефери' : 'Судья'}">${options(list, cur?.id ?? '')}</select></td>`;
  };
  return html`<tr data-key="${fb.key}"><td>${fb.mat || '—'}</td><td>${fb.title}</td><td>${fb.place === 1 ? 'Финал' : 'За 3-е место'} №${boutNumber(fb.bout)}</td><td>${fb.pair[0] === '—' && fb.pair[1] === '—' ? '—' : `${fb.pair[0]} — ${fb.pair[1]}`}</td>${sel(0)}${sel(
    1,
  )}${sel(2)}</tr>`;
}

export function finalsCard(ctx: ScreenContext, hot: string | null = null): SafeHtml {
  const s = ctx.settings;
  const bouts = finalBouts(ctx.state.cats, ctx.state.athletes, s);
  const eligible = finalsEligible(s);
  const head = html`<h2>Судьи на финалы и схватки за 3-е место</h2><div class="row"><button type="button" class="btn pri" data-act="${acts.finalsAuto}">Распределить автоматически</button><button type="button" class="btn" data-act="${
    acts.finalsPrint
  }">Печать назначений</button><button type="button" class="btn" data-act="${acts.finalsClear}">Очистить</button><button type="button" class="btn" data-act="${acts.finalsToggle}">Скрыть</button></div><p class="mute">${FINALS_NOTE}</p>${
    eligible.length < 3 ? html`<p class="warn">Для полной бригады нужно минимум 3 судьи в коллегии (не секретари).</p>` : ''
  }`;
  if (!bouts.length) return html`<section class="card jd-finals" id="finalsCard">${head}<p class="mute empty">Финалы появятся после жеребьёвки олимпийских и смешанных систем.</p></section>`;
  const load = finalsLoad(s);
  const loadText = [...load.entries()]
    .map(([id, n]) => ({ name: resolveJudge(s, id)?.name ?? '', n }))
    .filter((x) => x.name)
    .sort((a, b) => b.n - a.n || a.name.localeCompare(b.name, 'ru'))
    .map((x) => `${x.name} — ${x.n}`)
    .join(', ');
  return html`<section class="card jd-finals" id="finalsCard">${head}<div class="jd-scroll"><table class="jd-table jd-ftable"><thead><tr><th>${matWords(s).mat}</th><th>Категория</th><th>Схватка</th><th>Пара</th><th>Рефери</th><th>Судья</th><th>Судья</th></tr></thead><tbody data-rows="finals">${rows(
    bouts,
    { list: 'finals', key: (b) => b.key, row: (b) => finalRow(s, b, eligible, hot), columns: 7 },
  )}</tbody></table></div>${loadText ? html`<p class="jd-load">Нагрузка: ${loadText}</p>` : ''}</section>`;
}

export function judgesScreen(ctx: ScreenContext, st: JudgesState): SafeHtml {
  // What the page shows now, read just before it is patched: unchanged rows go out as bare tags.
  const onPage = ctx.print ? undefined : shownVersions();
  return join([listCard(ctx, st, onPage), crewBlock(ctx, true, st.hot), st.finals ? finalsCard(ctx, st.hot) : html``]);
}
