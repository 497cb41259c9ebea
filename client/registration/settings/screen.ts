// The tournament screen (route `turnir`): the start screen before a tournament exists, else the
// settings of the tournament.
import { JE, PRODUCT_TITLE, buildSport, html, referenceYear, type SafeHtml, type ScreenContext } from '../../foundation';
import { agesCard } from './ages-table';
import { hallScreensCard } from './hall-screens';
import { regulationsCard } from './regulations-form';
import { timeEstimateCard } from './time-estimate';
import type { TurnirState } from './state';
import { tileCounts, tilesHtml } from './tiles';

export const BIG_SAMPLE_HINT = '100 вымышленных участников: 70 юношей и 30 девушек, 2012–2014 г.р. — для тренировки кварелта';

export function startScreen(): SafeHtml {
  const build = buildSport();
  const e = JE();
  const sports = build ? [build] : e.SPORT_IDS;
  const lead =
    'От заявок до протокола: взвешивание, жеребьёвка, пульты судей, табло для зала и итоги в одной программе.' +
    (build ? '' : ' Правила, табло и оформление подстраиваются под вид спорта.');
  const blocks = sports.map(
    (sp) =>
      html`<div class="start-sport" data-sport-block="${sp}"><h2>${e.SPORT_NAMES[sp]}</h2><div class="row"><button type="button" class="btn pri" data-act="startNew" data-sport="${sp}">Создать турнир</button><button type="button" class="btn" data-act="demo" data-sport="${sp}">Открыть пример</button><button type="button" class="btn" data-act="demo" data-sport="${sp}" data-big="1" title="${BIG_SAMPLE_HINT}">Пробное соревнование (100)</button></div></div>`,
  );
  return html`<section class="card start"><h1>${PRODUCT_TITLE}</h1><p class="lead">${lead}</p>${blocks}</section>`;
}

function sampleNote(): SafeHtml {
  return html`<section class="card note demo-note"><p>Это пример с вымышленными спортсменами. <a href="#turnir" data-act="clearAll">Очистить и начать свой турнир</a></p></section>`;
}

export function settingsScreen(ctx: ScreenContext, st: TurnirState): SafeHtml {
  const s = ctx.settings;
  const year = referenceYear(ctx.state.settings);
  return html`${ctx.state.settings?.demo ? sampleNote() : ''}${tilesHtml(tileCounts(ctx.state, s))}${regulationsCard(st, s, buildSport())}${hallScreensCard(
    ctx,
  )}${timeEstimateCard(ctx)}${agesCard(st, s, year)}`;
}

export function turnirScreen(ctx: ScreenContext, st: TurnirState): SafeHtml {
  const hasAthletes = Object.keys(ctx.state.athletes).length > 0;
  if (!ctx.state.settings && !hasAthletes) return startScreen();
  return settingsScreen(ctx, st);
}
