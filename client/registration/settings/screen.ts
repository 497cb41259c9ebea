// The tournament screen (route `turnir`): the start screen before a tournament exists, else the
// settings of the tournament.
import { SPORT_IDS } from '../../engine/presets';
import { SPORT_NAMES } from '../../engine/sports';
import { buildSport } from '../../foundation/model/build-sport';
import { referenceYear } from '../../foundation/model/settings';
import { escapeHtml } from '../../foundation/shell/escape';
import { PRODUCT_TITLE } from '../../foundation/shell/header';
import { actions, type ScreenContext } from '../../foundation/shell/registry';
import { agesCard } from './ages-table';
import { hallScreensCard } from './hall-screens';
import { regulationsCard } from './regulations-form';
import { tileCounts, tilesHtml } from './tiles';

export const BIG_SAMPLE_HINT = '100 вымышленных участников: 70 юношей и 30 девушек, 2012–2014 г.р. — для тренировки кварелта';

export function startScreen(): string {
  const build = buildSport();
  const sports = build ? [build] : SPORT_IDS;
  const lead =
    'От заявок до протокола: взвешивание, жеребьёвка, пульты судей, табло для зала и итоги в одной программе.' +
    (build ? '' : ' Правила, табло и оформление подстраиваются под вид спорта.');
  const blocks = sports
    .map(
      (sp) =>
        `<div class="start-sport" data-sport-block="${sp}"><h2>${escapeHtml(SPORT_NAMES[sp])}</h2><div class="row">` +
        `<button type="button" class="btn pri" data-act="startNew" data-sport="${sp}">Создать турнир</button>` +
        `<button type="button" class="btn" data-act="demo" data-sport="${sp}">Открыть пример</button>` +
        `<button type="button" class="btn" data-act="demo" data-sport="${sp}" data-big="1" title="${escapeHtml(BIG_SAMPLE_HINT)}">Пробное соревнование (100)</button>` +
        '</div></div>',
    )
    .join('');
  return `<section class="card start"><h1>${escapeHtml(PRODUCT_TITLE)}</h1><p class="lead">${escapeHtml(lead)}</p>${blocks}</section>`;
}

function sampleNote(): string {
  const clear = actions.clearAll ? ' <a href="#turnir" data-act="clearAll">Очистить и начать свой турнир</a>' : '';
  return `<section class="card note demo-note"><p>Это пример с вымышленными спортсменами.${clear}</p></section>`;
}

export function settingsScreen(ctx: ScreenContext): string {
  const s = ctx.settings;
  const year = referenceYear(ctx.state.settings);
  return (
    (ctx.state.settings?.demo ? sampleNote() : '') +
    tilesHtml(tileCounts(ctx.state, s)) +
    regulationsCard(ctx.ui, s, buildSport()) +
    hallScreensCard(ctx) +
    agesCard(ctx.ui, s, year)
  );
}

export function turnirScreen(ctx: ScreenContext): string {
  const hasAthletes = Object.keys(ctx.state.athletes).length > 0;
  if (!ctx.state.settings && !hasAthletes) return startScreen();
  return settingsScreen(ctx);
}
