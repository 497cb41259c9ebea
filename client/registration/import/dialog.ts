// The dialog after a load that left athletes without an age group or skipped lines.
import { html, type SafeHtml } from '../../foundation';

export interface LoadReport {
  loaded: number;
  /** Birth years of the loaded athletes that fit no age group. */
  noGroupYears: number[];
  errors: string[];
}

export function needsReport(r: LoadReport): boolean {
  return r.noGroupYears.length > 0 || r.errors.length > 0;
}

export function reportHtml(r: LoadReport): SafeHtml {
  let noGroup: SafeHtml | '' = '';
  if (r.noGroupYears.length > 0) {
    const years = [...new Set(r.noGroupYears)].sort((a, b) => a - b);
    const lead = years.length > 1 ? `Годы рождения ${years[0]}–${years[years.length - 1]} не входят` : `${years[0]} год рождения не входит`;
    noGroup = html`<h3>Без возрастной группы: ${r.noGroupYears.length} из ${r.loaded}</h3><p>${lead} ни в одну возрастную группу турнира. Такие спортсмены не получат весовую категорию и не попадут в жеребьёвку.</p><p>Добавьте нужные возрасты на вкладке «Турнир» — группы у загруженных спортсменов определятся сами. Группу можно и выбрать вручную: «Участники» → «Изменить».</p>`;
  }
  const skipped =
    r.errors.length > 0
      ? html`<h3>Пропущено строк: ${r.errors.length}</h3><ul class="load-errors">${r.errors.map((e) => html`<li>${e}</li>`)}</ul>`
      : '';
  return html`<div class="load-report">${noGroup}${skipped}<div class="row end"><button type="button" class="btn pri" data-act="closeLoadReport">Понятно</button></div></div>`;
}
