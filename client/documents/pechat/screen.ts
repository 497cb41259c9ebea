// The screen "Печать" (route `pechat`): how printing works here, the distribution of the
// categories over the mats, the protocols by stage, age and weight, and the award sheet.
import { html, JE, options, withGlyphs, type SafeHtml, type ScreenContext } from '../../foundation';
import { awardCategories, awardStages } from '../awards/sheet';
import { inForeignFrame } from '../print/pipeline';
import { categoriesWord, printableCats, selectedCats, weightOptions } from './filters';
import type { PechatState } from './state';

type Entry = ReturnType<ReturnType<typeof JE>['categoryList']>[number];

export const pechatActs = { prView: 'prView', printMats: 'printMats', printChessSel: 'printChessSel', printAwards: 'printAwards' } as const;
export const pechatChanges = { pechatStage: 'pechatStage', pechatAge: 'pechatAge', pechatW: 'pechatW' } as const;

/** The hosting site's name, as far as the browser tells it. */
function hostName(): string {
  try {
    const anc = (location as Location & { ancestorOrigins?: DOMStringList }).ancestorOrigins;
    const origin = anc && anc.length ? anc[anc.length - 1]! : document.referrer;
    return origin ? new URL(origin).hostname : '';
  } catch {
    return '';
  }
}

function howCard(): SafeHtml {
  const note = inForeignFrame()
    ? `В программе, открытой по ссылке${hostName() ? ` ${hostName()}` : ''}, браузер не даёт печатать напрямую, поэтому документ сохраняется файлом. Откройте его — окно печати появится само (там же можно выбрать «Сохранить как PDF»). Чтобы печатать сразу, без файла, откройте программу файлом kvarelt-sorevnovaniy.html или через сервер зала.`
    : 'Документ открывается в окне печати, там же можно выбрать «Сохранить как PDF».';
  return html`<section class="card pe-how"><h2>Печать протоколов</h2><p>${note}</p></section>`;
}

const eye = (act: string, extra: Record<string, string> = {}): SafeHtml =>
  html`<button type="button" class="btn pe-eye" data-act="${pechatActs.prView}" data-a="${act}"${
    extra.stage ? html` data-stage="${extra.stage}"` : ''
  } title="Посмотреть" aria-label="Посмотреть">${withGlyphs('👁')}</button>`;

function matsCard(ctx: ScreenContext, list: readonly Entry[]): SafeHtml {
  const s = ctx.settings;
  const judo = s.sport === 'judo';
  const J = JE();
  const cats = list.filter((c) => !J.isTeamCategory(c) && (c.roster.length > 0 || !!c.drawnAt));
  const fighting = cats.filter((c) => c.roster.length >= 2);
  const mats = J.matCount(s);
  const loose = fighting.filter((c) => !(Number(c.tatami) >= 1 && Number(c.tatami) <= mats)).length;
  const count = cats.length
    ? `Категорий со схватками: ${fighting.length}${loose ? `, не распределено по ${judo ? 'татами' : 'коврам'}: ${loose}` : ''}`
    : 'Категорий пока нет — они появятся после взвешивания.';
  return html`<section class="card pe-mats"><h2>Весовые категории по ${judo ? 'татами' : 'коврам'}</h2><p>Для каждого ${
    judo ? 'татами' : 'ковра'
  }: категории по порядку, число участников и схваток, система, примерное время, судейская бригада.</p><p class="pe-count" id="peMatsCount">${count}</p><div class="row"><button type="button" class="btn" data-act="${
    pechatActs.prView
  }" data-a="${pechatActs.printMats}">Посмотреть</button><button type="button" class="btn pri" data-act="${pechatActs.printMats}">Печать</button></div></section>`;
}

function chessCard(ctx: ScreenContext, list: readonly Entry[], f: PechatState): SafeHtml {
  const s = ctx.settings;
  const games = s.sport === 'games';
  const J = JE();
  const any = printableCats(list).length > 0;
  const stageSel = games
    ? html`<label class="field">Игра<select data-chg="${pechatChanges.pechatStage}" id="peStage">${options(
        [['', 'Обе игры'], ...J.STAGES.map((x): [string, string] => [x.key, x.name])],
        f.stage,
      )}</select></label>`
    : '';
  const ageSel = html`<label class="field">Возраст<select data-chg="${pechatChanges.pechatAge}" id="peAge">${options(
    [['', 'Все возрасты'], ...s.ages.map((g): [string, string] => [g.id, g.name])],
    f.age,
  )}</select></label>`;
  const weights = weightOptions(list, f, s);
  const w = weights.some(([k]) => k === f.w) ? f.w : '';
  const wSel = html`<label class="field">Вес<select data-chg="${pechatChanges.pechatW}" id="peW">${options(weights, w)}</select></label>`;
  const n = selectedCats(list, { ...f, w }).length;
  const count = any ? `К печати: ${n} ${categoriesWord(n)}` : 'Шахматки появятся после жеребьёвки.';
  return html`<section class="card pe-chess"><h2>Шахматки</h2><p>Таблица группы и порядок схваток. Все сразу или только нужный вес.</p><div class="row pe-filters">${stageSel}${ageSel}${wSel}</div><p class="pe-count" id="peChessCount">${count}</p><div class="row"><button type="button" class="btn" data-act="${
    pechatActs.prView
  }" data-a="${pechatActs.printChessSel}">Посмотреть</button><button type="button" class="btn pri" data-act="${pechatActs.printChessSel}">Печать шахматок</button></div></section>`;
}

function awardsCard(ctx: ScreenContext, list: readonly Entry[]): SafeHtml {
  const s = ctx.settings;
  const games = s.sport === 'games';
  const J = JE();
  const drawn = awardCategories(list);
  const done = drawn.filter((c) => J.computePlaces(c, s).finished).length;
  const text = `Места по категориям, как в «Итогах»${games ? ': «Борьба за поясок» и «Перевёртыши» — каждая на своём листе' : ''}. Вверху — сколько нужно наград.`;
  const buttons = games
    ? html`${awardStages(s).map((st) =>
        st
          ? html`<span class="pe-pair"><button type="button" class="btn pri" data-act="${pechatActs.printAwards}" data-stage="${st.key}">${st.name.replace(/^Игра\s+/, '')}</button>${eye(pechatActs.printAwards, {
              stage: st.key,
            })}</span>`
          : '',
      )}<span class="pe-pair"><button type="button" class="btn pri" data-act="${pechatActs.printAwards}">Обе игры</button>${eye(pechatActs.printAwards)}</span>`
    : html`<button type="button" class="btn" data-act="${pechatActs.prView}" data-a="${pechatActs.printAwards}">Посмотреть</button><button type="button" class="btn pri" data-act="${pechatActs.printAwards}">Печать наградного листа</button>`;
  return html`<section class="card pe-awards"><h2>Наградной лист</h2><p>${text}</p><p class="pe-count" id="peAwardsCount">${
    drawn.length ? `Завершено: ${done} из ${drawn.length}` : 'Появится после жеребьёвки.'
  }</p><div class="row">${buttons}</div></section>`;
}

export function pechatScreen(ctx: ScreenContext, f: PechatState): SafeHtml {
  const list = JE().categoryList(ctx.state.athletes, ctx.state.cats, ctx.settings);
  return html`<div class="cards pe">${howCard()}${matsCard(ctx, list)}${chessCard(ctx, list, f)}${awardsCard(ctx, list)}</div>`;
}
