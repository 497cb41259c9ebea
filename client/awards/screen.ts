// The award group's screen (`nagrada`): categories ready to be awarded, those still running and
// those awarded, and the diploma block with its template editor.
import { fullscreenButton, html, options, type Athlete, type EffectiveSettings, type SafeHtml, type ScreenContext } from '../foundation';
import { nameWithGroup, placeLabel } from './docs';
import {
  awardStates,
  FIELD_KEYS,
  FIELD_LABELS,
  FONTS,
  fieldText,
  fieldValues,
  pageSize,
  podium,
  readTemplate,
  sampleValues,
  byPlace,
  type CatState,
  type DipTemplate,
  type FieldValues,
} from './model';
import { picked, scan, type AwardsState } from './state';

const matWord = (s: EffectiveSettings) => (s.sport === 'judo' ? 'Татами' : 'Ковёр');

const hhmm = (t: number): string => {
  const d = new Date(t);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
};

function podiumHtml(c: CatState, athletes: Readonly<Record<string, Athlete>>): SafeHtml {
  return html`<ol class="ng-podium">${podium(c.rows).map((r) => {
    const a = athletes[r.id];
    return html`<li class="ng-p${r.place}"><span class="ng-pl">${placeLabel(r)}</span><span class="ng-nm">${nameWithGroup(a, r, r.id)}</span><span class="ng-club">${[a?.club, a?.rank].filter(Boolean).join(', ')}</span></li>`;
  })}</ol>`;
}

function readyCard(c: CatState, ctx: ScreenContext): SafeHtml {
  const s = ctx.settings;
  return html`<section class="card ng-ready" data-key="ready-${c.cat.id}" data-cat="${c.cat.id}"><div class="row"><h3>${c.cat.title}</h3>${
    c.cat.tatami ? html`<span class="chip">${matWord(s)} ${c.cat.tatami}</span>` : ''
  }</div>${podiumHtml(c, ctx.state.athletes)}<div class="row"><button type="button" class="btn pri" data-act="awardDone" data-id="${c.cat.id}">✓ Награждение проведено</button><button type="button" class="btn" data-act="awardPrint" data-id="${
    c.cat.id
  }">Печать</button></div></section>`;
}

function statesHtml(ctx: ScreenContext): SafeHtml {
  const s = ctx.settings;
  const v = awardStates(ctx.state.athletes, ctx.state.cats, s);
  const head = html`<section class="card ng-head"><div class="row"><h2>Наградная группа</h2><span class="grow"></span>${fullscreenButton()}</div><div class="row"><span class="chip ok" id="awReadyN">Ждут награждения: ${
    v.ready.length
  }</span><span class="chip">Награждено: ${v.awarded.length}</span><span class="chip warn">Ещё идут: ${v.running.length}</span>${
    v.ready.length ? html`<button type="button" class="btn" data-act="awardPrintAll">Печать всех готовых</button>` : ''
  }</div><p class="mute">Здесь появляются категории, в которых все схватки проведены. После церемонии нажмите «Награждение проведено» — категория уйдёт вниз.</p></section>`;
  const ready = v.ready.length
    ? html`<div class="ng-grid">${v.ready.map((c) => readyCard(c, ctx))}</div>`
    : html`<section class="card"><p class="mute empty">Пока нет категорий, готовых к награждению.</p></section>`;
  const running = v.running.length
    ? html`<section class="card ng-running"><h3>Ещё идут</h3><ul class="ng-list">${v.running.map(
        (c) => html`<li data-cat="${c.cat.id}"><span>${c.cat.title}</span><span class="mute">${c.cat.tatami ? `${matWord(s)} ${c.cat.tatami} · ` : ''}проведено ${c.done} из ${c.total}</span></li>`,
      )}</ul></section>`
    : '';
  const awarded = v.awarded.length
    ? html`<section class="card ng-awarded"><h3>Награждено</h3><ul class="ng-list">${v.awarded.map(
        (c) =>
          html`<li data-cat="${c.cat.id}"><span>${c.cat.title}</span><span class="mute">награждено в ${hhmm(Number(c.cat.awarded))}</span><button type="button" class="btn small" data-act="awardUndo" data-id="${c.cat.id}">Вернуть</button></li>`,
      )}</ul></section>`
    : '';
  return html`${head}${ready}${running}${awarded}`;
}

/** The category the diploma block works on: the chosen one while it has places, else the first. */
export function chosenCategory(ctx: Pick<ScreenContext, 'state' | 'settings'>, st: AwardsState): CatState | null {
  const list = awardStates(ctx.state.athletes, ctx.state.cats, ctx.settings).withPlaces;
  return list.find((c) => c.cat.id === st.cat) ?? list[0] ?? null;
}

/** The values the editing sheet shows: the chosen category's first place row, or samples. */
export function sheetValues(ctx: Pick<ScreenContext, 'state' | 'settings'>, st: AwardsState): FieldValues {
  const c = chosenCategory(ctx, st);
  const row = c ? [...c.rows].sort(byPlace)[0] : undefined;
  if (!c || !row) return sampleValues(ctx.settings);
  return fieldValues(ctx.settings, c.cat.title, row, ctx.state.athletes[row.id] ?? null);
}

/** Pixels per millimetre of the editing sheet. */
export const sheetScale = (t: DipTemplate): number => Math.min(560 / pageSize(t.orient).w, 2.6);

function sheetHtml(t: DipTemplate, values: FieldValues, st: AwardsState): SafeHtml {
  const page = pageSize(t.orient);
  const k = sheetScale(t);
  const bg = scan();
  const fields = FIELD_KEYS.filter((key) => t.fields[key].on).map((key) => {
    const fd = t.fields[key];
    const text = fieldText(key, fd, values[key], t.upper) || `‹${FIELD_LABELS[key]}›`;
    const style = `left:${(fd.x * k).toFixed(2)}px;top:${(fd.y * k).toFixed(2)}px;font-size:${(fd.size * 0.3528 * k).toFixed(2)}px;font-weight:${fd.bold ? 700 : 400}`;
    return html`<div class="dip-f dip-${fd.align}${st.sel === key ? ' on' : ''}" data-k="${key}" style="${style}">${text}</div>`;
  });
  const style = `width:${(page.w * k).toFixed(1)}px;height:${(page.h * k).toFixed(1)}px;font-family:${FONTS[t.font].css}${
    bg && /^data:image\/(jpeg|png|webp);base64,[A-Za-z0-9+/=]+$/.test(bg) ? `;background-image:url(${bg})` : ''
  }`;
  return html`<div class="dip-sheet" id="dipSheet" data-k="${k}" style="${style}">${fields}</div>`;
}

function fieldEditor(t: DipTemplate, st: AwardsState): SafeHtml {
  const key = st.sel;
  const fd = t.fields[key];
  const numIn = (p: 'x' | 'y' | 'size', label: string, step: string, min: number, max: number) =>
    html`<label class="field">${label}<input type="number" data-chg="dipNum" data-k="${key}" data-p="${p}" step="${step}" min="${min}" max="${max}" value="${fd[p]}"></label>`;
  const page = pageSize(t.orient);
  const txt = (p: 'pre' | 'suf' | 'text', label: string) =>
    html`<label class="field">${label}<input type="text" data-chg="dipTxt" data-k="${key}" data-p="${p}" value="${fd[p]}"></label>`;
  return html`<div class="dip-edit" data-k="${key}"><h4>${FIELD_LABELS[key]}</h4><div class="form-grid">${numIn('x', 'По горизонтали, мм', '0.5', 0, page.w)}${numIn(
    'y',
    'По вертикали, мм',
    '0.5',
    0,
    page.h,
  )}${numIn('size', 'Размер шрифта, пт', '1', 4, 120)}<label class="check"><input type="checkbox" data-chg="dipBold" data-k="${key}"${fd.bold ? html` checked` : ''}> Жирный</label><label class="field">Выравнивание<select data-chg="dipAlign" data-k="${key}">${options(
    [
      ['c', 'по центру'],
      ['l', 'по левому краю'],
      ['r', 'по правому краю'],
    ],
    fd.align,
  )}</select></label>${key === 'free' ? txt('text', 'Текст') : html`${txt('pre', 'Текст перед значением')}${key === 'place' ? txt('suf', 'Текст после') : ''}`}</div><p class="mute small">Строку можно перетащить мышью на листе, выбрать щелчком и двигать стрелками на клавиатуре (0,5 мм, с Shift — 5 мм).</p></div>`;
}

function diplomaBlock(ctx: ScreenContext, st: AwardsState): SafeHtml {
  const s = ctx.settings;
  const t = readTemplate(s.diploma);
  const v = awardStates(ctx.state.athletes, ctx.state.cats, s);
  const c = chosenCategory(ctx, st);
  const bg = scan();
  let top: SafeHtml;
  if (c) {
    const rows = [...c.rows].sort(byPlace);
    const n = rows.filter((r) => picked(st, c.cat.id, r.id, r.place)).length;
    top = html`<div class="row"><label class="field">Весовая категория<select data-chg="dipCat">${options(
      v.withPlaces.map((x): [string, string] => [x.cat.id, `${x.cat.title}${x.finished ? '' : ' (идёт)'}`]),
      c.cat.id,
    )}</select></label></div><ul class="dip-picks">${rows.map((r) => {
      const a = ctx.state.athletes[r.id];
      return html`<li><label><input type="checkbox" data-chg="dipPick" data-id="${c.cat.id}:${r.id}"${picked(st, c.cat.id, r.id, r.place) ? html` checked` : ''}> ${placeLabel(r)} место — ${nameWithGroup(
        a,
        r,
        r.id,
      )}${a?.club ? html` <span class="mute">${a.club}</span>` : ''}</label></li>`;
    })}</ul><div class="row"><label class="field">Порядок печати<select data-chg="dipRev">${options(
      [
        ['1', 'как при награждении: 3, 3, 2, 1 место'],
        ['0', '1, 2, 3, 3 место'],
      ],
      t.rev ? '1' : '0',
    )}</select></label><button type="button" class="btn pri" data-act="dipPrint">Печать дипломов (${n})</button><button type="button" class="btn" data-act="dipTest">Пробный лист</button><label class="check"><input type="checkbox" data-chg="dipPrBg"${
      st.withScan && bg ? html` checked` : ''
    }${bg ? '' : html` disabled`}> печатать вместе со сканом</label></div>`;
  } else {
    top = html`<p class="mute">Дипломы можно будет печатать, когда в категориях появятся места. Шаблон можно настроить уже сейчас.</p>`;
  }
  const tpl = html`<h3>Шаблон</h3><div class="form-grid dip-tpl"><label class="field">Лист<select data-chg="dipOrient">${options(
    [
      ['port', 'A4 книжный'],
      ['land', 'A4 альбомный'],
    ],
    t.orient,
  )}</select></label><label class="field">Шрифт<select data-chg="dipFont">${options(
    (Object.keys(FONTS) as Array<keyof typeof FONTS>).map((f): [string, string] => [f, FONTS[f].label]),
    t.font,
  )}</select></label><label class="check"><input type="checkbox" data-chg="dipUpper"${t.upper ? html` checked` : ''}> Место и фамилию — заглавными</label><label class="field">Сдвиг принтера вправо, мм<input type="number" step="0.5" data-chg="dipShift" data-p="dx" value="${
    t.dx
  }"></label><label class="field">Сдвиг принтера вниз, мм<input type="number" step="0.5" data-chg="dipShift" data-p="dy" value="${t.dy}"></label><div class="field"><span>Скан пустого диплома (для подгонки)</span><div class="row"><button type="button" class="btn" data-act="dipBgFile">${
    bg ? 'Заменить скан' : 'Загрузить скан'
  }</button>${bg ? html`<button type="button" class="btn" data-act="dipBgDel">Убрать</button>` : ''}</div></div></div>`;
  const list = html`<ul class="dip-fields">${FIELD_KEYS.map(
    (k) =>
      html`<li class="${st.sel === k ? 'on' : ''}"><input type="checkbox" data-chg="dipOn" data-k="${k}" aria-label="${FIELD_LABELS[k]}"${t.fields[k].on ? html` checked` : ''}><button type="button" class="linkish" data-act="dipSel" data-k="${k}">${FIELD_LABELS[k]}</button></li>`,
  )}</ul>`;
  return html`<section class="card dip" id="dipBlock"><h2>Печать дипломов</h2><p class="mute">Текст впечатывается в готовые бланки дипломов. Отметьте нужные строки, перетащите их на листе под свой макет и сделайте пробный лист на обычной бумаге — приложите его к бланку на просвет.</p>${top}<div class="dip-cols"><div class="dip-side">${tpl}${list}${fieldEditor(
    t,
    st,
  )}</div><div class="dip-main">${sheetHtml(t, sheetValues(ctx, st), st)}</div></div></section>`;
}

export function awardsScreen(ctx: ScreenContext, st: AwardsState): SafeHtml {
  return html`${statesHtml(ctx)}${diplomaBlock(ctx, st)}`;
}
