// "Завершить вручную": the winner and the way the bout ended, chosen by the timekeeper. The side
// that leads and the type its score suggests are preselected.
import { JE, displayName, html, type BoutState, type SafeHtml, type Side, type SportWords } from '../../foundation';
import { panelSport } from './words';

type Score = BoutState['score']['a'];
const cnt = (sc: Score | undefined, k: string): number => {
  const v = sc?.[k];
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0;
};

/** The leading side and the win type its score suggests; no side when nobody leads. */
export function manualPreset(s: BoutState): { side: Side | null; type: string } {
  const E = JE();
  const side = E.leadSide(s);
  if (!side) return { side: null, type: '' };
  const other: Side = side === 'a' ? 'b' : 'a';
  const sport = panelSport(s.sport);
  if (sport === 'sambo') {
    const diff = E.samboPts(s, side) - E.samboPts(s, other);
    return { side, type: diff >= 8 ? 'adv' : diff > 0 ? 'points' : 'act' };
  }
  if (sport === 'games') return { side, type: E.gamesPts(s, side) - E.gamesPts(s, other) > 0 ? 'points' : 'hantei' };
  const sc = s.score[side];
  return { side, type: cnt(sc, 'i') ? 'ippon' : cnt(sc, 'w') ? 'waza' : cnt(sc, 'y') ? 'yuko' : 'hantei' };
}

export function manualForm(s: BoutState, words: SportWords): SafeHtml {
  const E = JE();
  const pre = manualPreset(s);
  const types = E.winTypes(s.sport);
  const pick = (side: Side) =>
    html`<label class="win-pick side-${side}"><input type="radio" name="winpick" value="${side}"${pre.side === side ? html` checked` : ''}> ${displayName(
      s[side]?.name,
    )} <span class="mute">(${side === 'a' ? words.sideA : words.sideB})</span></label>`;
  return html`<form data-submit="saveFinish" class="manual-form"><h2>Завершить схватку вручную</h2><fieldset><legend>Победитель</legend>${pick('a')}${pick(
    'b',
  )}</fieldset><label class="field">Как закончилась<select name="type" required>${
    pre.side ? '' : html`<option value="">— выберите —</option>`
  }${types.map(([k, label]) => html`<option value="${k}"${k === pre.type ? html` selected` : ''}>${label}</option>`)}</select></label><div class="row end"><button type="button" class="btn" data-act="close">Закрыть</button><button type="submit" class="btn pri">Завершить</button></div></form>`;
}
