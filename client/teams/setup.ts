// The settings of the team competition (age group, gender, weights, system), the teams, and the
// places of teams.
import { versioned } from '../competition';
import { JE, html, type SafeHtml, type ScreenContext } from '../foundation';
import type { TeamEvent } from './read';
import type { TeamsState } from './state';

export const setupActs = { komWall: 'komWall', komWnone: 'komWnone', komFromClubs: 'komFromClubs', komDelTeam: 'komDelTeam' } as const;
export const setupSubmits = { komSaveSet: 'komSaveSet', komAddTeam: 'komAddTeam' } as const;
export const setupChanges = { komFormAge: 'komFormAge', komFormG: 'komFormG' } as const;

const TEAM_SYSTEMS = ['ko', 'repf', 'repfin'] as const;

export function setupCard(ctx: ScreenContext, ev: TeamEvent, st: TeamsState, shown?: ReadonlySet<string>): SafeHtml {
  const je = JE();
  const s = ctx.settings;
  const d = ev.data;
  const age = st.fAge && s.ages.some((a) => a.id === st.fAge) ? st.fAge : d.age;
  const g = st.fG ?? d.g;
  const ages = s.ages.map((a) => html`<option value="${a.id}"${a.id === age ? html` selected` : ''}>${a.name}</option>`);
  const all = je.allTeamWeights(s, g, age);
  const same = age === d.age && g === d.g;
  const chosen = new Set(same && d.w.length ? d.w : all);
  const boxes = all.map(
    (w) => html`<label class="kom-w"><input type="checkbox" name="w" value="${w}"${chosen.has(w) ? html` checked` : ''}> ${je.weightLabel(w)}</label>`,
  );
  const sys = TEAM_SYSTEMS.map((k) => html`<option value="${k}"${k === d.sys ? html` selected` : ''}>${je.SYSTEMS[k]}</option>`);
  return versioned(html`<section class="card kom-setup" id="komSetup"><h2>Командные соревнования</h2>
<form data-submit="${setupSubmits.komSaveSet}" class="kom-setup-form"><div class="form-grid">
<label class="field">Возрастная группа<select name="age" data-chg="${setupChanges.komFormAge}">${ages}</select></label>
<label class="field">Пол<select name="g" data-chg="${setupChanges.komFormG}"><option value="m"${g === 'm' ? html` selected` : ''}>Юноши / мужчины</option><option value="f"${g === 'f' ? html` selected` : ''}>Девушки / женщины</option></select></label>
<label class="field">Система<select name="sys">${sys}</select></label></div>
<fieldset class="kom-weights"><legend>Весовые категории встречи</legend>${boxes.length ? boxes : html`<span class="mute">В этой возрастной группе нет весовых категорий.</span>`}
<span class="kom-wbtns"><button type="button" class="btn small" data-act="${setupActs.komWall}">Все</button><button type="button" class="btn small" data-act="${setupActs.komWnone}">Снять все</button></span></fieldset>
<div class="row"><button type="submit" class="btn pri">Сохранить</button></div></form></section>`, shown);
}

export function teamsCard(ctx: ScreenContext, ev: TeamEvent, shown?: ReadonlySet<string>): SafeHtml {
  const je = JE();
  const rows = ev.data.list.map(
    (t) =>
      html`<tr data-key="${`kt-${t.id}`}"><td>${t.name}</td><td class="n">${String(je.clubCount(ctx.state.athletes, t.club))}</td><td class="acts"><button type="button" class="linkbtn" data-act="${setupActs.komDelTeam}" data-id="${t.id}">убрать</button></td></tr>`,
  );
  return versioned(html`<section class="card kom-teams" id="komTeams"><div class="row"><h2>Команды</h2><span class="grow"></span><button type="button" class="btn" data-act="${setupActs.komFromClubs}">Собрать из клубов заявки</button></div>
<form data-submit="${setupSubmits.komAddTeam}" class="row"><input name="name" placeholder="Название команды" aria-label="Название команды" autocomplete="off"><button type="submit" class="btn">Добавить</button></form>
${rows.length ? html`<table class="kom-teams-table"><thead><tr><th>Команда</th><th class="n">Заявлено</th><th></th></tr></thead><tbody>${rows}</tbody></table>` : html`<p class="mute">Команд пока нет.</p>`}</section>`, shown);
}

export function placesCard(ev: TeamEvent, shown?: ReadonlySet<string>): SafeHtml {
  if (!ev.cat || !ev.placeRows.length) return html``;
  const rows = ev.placeRows.map(
    (r) =>
      html`<tr data-key="${`kp-${r.team.id}`}"><td class="n"><b>${String(r.place)}</b></td><td>${r.team.name}</td><td class="n">${String(r.matchWins)}</td><td class="n">${String(r.boutWins)}</td><td class="n">${String(r.quality)}</td></tr>`,
  );
  return versioned(html`<section class="card kom-places" id="komPlaces"><h2>Места команд${ev.places.finished ? '' : html` <span class="chip warn">предварительно</span>`}</h2>
<table><thead><tr><th class="n">Место</th><th>Команда</th><th class="n">Побед во встречах</th><th class="n">Личных побед</th><th class="n">Очки качества</th></tr></thead><tbody>${rows}</tbody></table></section>`, shown);
}
