// The card "Положение о турнире": the regulations form.
import { JE, html, options, type CircleKey, type EffectiveSettings, type SafeHtml, type SportId } from '../../foundation';
import type { TurnirState } from './state';
import { shown } from './drafts';
import { commaNumber, draftInput, draftSelect, field, fieldId } from './fields';
import { infoCutOf, venueFields } from './regulations';

export const REG_FORM = 'reg';

const CIRCLE_EXPLAIN: Record<CircleKey, string> = {
  clean: 'чистый бросок, болевой приём, преимущество 8 баллов и более, снятие или дисквалификация соперника, неявка или отказ',
  pts: 'преимущество 1–7 баллов, у проигравшего есть технические баллы',
  ptsNo: 'преимущество 1–7 баллов, технических баллов у проигравшего нет',
  min: 'равный счёт: по количеству и качеству баллов, последнему действию или предупреждениям',
};

const CIRCLE_NOTE =
  'По правилам вида спорта «самбо» (приказ Минспорта России от 04.12.2020 № 892, ред. от 07.03.2024), приложение 2 «Круговая система». ' +
  'Если положение о соревнованиях задаёт другие очки, поправьте значения здесь.';

const REGLAMENT_OPTIONS: ReadonlyArray<[string, string]> = [
  ['during', 'Схватки за 3-е место и за 1-е место — по ходу соревнования'],
  ['bronze_during', 'Схватки за 3-е место — по ходу соревнования, за 1-е место — отдельно в конце соревнований'],
  ['end_both', 'Схватки за 3-е место и за 1-е место — отдельно в конце соревнований'],
];

const MAT_ORDER_OPTIONS: ReadonlyArray<[string, string]> = [
  ['rounds', 'Круг за кругом во всех категориях: 1/32 во всех, потом 1/16 и дальше'],
  ['cats', 'Категория за категорией: одна весовая целиком, потом следующая'],
];

function sportField(s: EffectiveSettings, build: SportId | null): SafeHtml {
  const e = JE();
  if (!build) {
    const opts = options(e.SPORT_IDS.map((id): [string, string] => [id, e.SPORT_NAMES[id]]), s.sport);
    return field('Вид спорта', html`<select id="f_sport" name="sport" data-chg="setSport">${opts}</select>`, 'f_sport');
  }
  if (build === 'sambo') {
    const opts = options(e.DISC_IDS.map((id): [string, string] => [id, e.DISC_NAMES[id].name]), s.disc ?? 'sport');
    return field('Вид спорта', html`<select id="f_disc" name="disc" data-chg="setDisc">${opts}</select>`, 'f_disc');
  }
  return field('Вид спорта', html`<div class="fixed">${e.sportWords(s.sport, s.disc).name}</div>`);
}

function circleTable(ui: TurnirState, s: EffectiveSettings): SafeHtml {
  const c = JE().circlePoints(s.circle);
  const rows = JE().CIRCLE_KEYS.map((k) => {
    const cell = (i: 0 | 1, label: string): SafeHtml =>
      draftInput(ui, REG_FORM, `circle_${k}_${i}`, commaNumber(c[k][i]), {
        inputmode: 'decimal',
        pattern: '\\s*\\d+([.,]\\d+)?\\s*',
        title: 'Число, можно с запятой',
        'aria-label': `${JE().CIRCLE_LABELS[k]}: ${label}`,
        class: 'pts',
      });
    return html`<tr><td><b>${JE().CIRCLE_LABELS[k]}</b><div class="mute small">${CIRCLE_EXPLAIN[k]}</div></td><td>${cell(0, 'победителю')}</td><td>${cell(1, 'проигравшему')}</td></tr>`;
  });
  return html`<div class="circle wide"><h3>Баллы в круге (больше — лучше)</h3><table><thead><tr><th>Результат</th><th>Победителю</th><th>Проигравшему</th></tr></thead><tbody>${rows}</tbody></table><p class="mute small">${CIRCLE_NOTE}</p></div>`;
}

function pointsFields(ui: TurnirState, s: EffectiveSettings): SafeHtml {
  const pts = s.pts ?? { ippon: 10, waza: 7, yuko: 5 };
  const num = (k: 'ippon' | 'waza' | 'yuko', label: string): SafeHtml =>
    field(label, draftInput(ui, REG_FORM, `pts_${k}`, String(pts[k] ?? 0), { type: 'number', step: 'any' }), fieldId(REG_FORM, `pts_${k}`));
  if (s.sport === 'sambo') return circleTable(ui, s);
  if (s.sport === 'games') {
    return html`${num('ippon', 'Баллы в круге: неявка, отказ, дисквалификация')}${num('yuko', 'Баллы в круге: по баллам, решение судей')}`;
  }
  return html`${num('ippon', 'Баллы в круге: иппон')}${num('waza', 'Вадза-ари')}${num('yuko', 'Юко')}`;
}

export function regulationsCard(ui: TurnirState, s: EffectiveSettings, build: SportId | null): SafeHtml {
  const w = JE().sportWords(s.sport, s.disc);
  const v = venueFields(s);
  const text = (name: string, label: string, stored: string, extra = {}): SafeHtml =>
    field(label, draftInput(ui, REG_FORM, name, stored, extra), fieldId(REG_FORM, name));
  // Shown within the form's limits, so that a value stored out of range is clamped by the next save
  // instead of blocking it.
  const number = (name: string, label: string, stored: number | undefined, min: number, max: number, step: number | 'any' = 1): SafeHtml => {
    const v = typeof stored === 'number' && Number.isFinite(stored) ? String(Math.min(max, Math.max(min, stored))) : '';
    return text(name, label, v, { type: 'number', min, max, step });
  };

  const infoN = s.infoN ?? 1;
  const shownBoards = Number(shown(ui, REG_FORM, 'infoN', String(infoN))) || 1;
  const cut = infoCutOf(s);
  const boards = cut.map((c, i) => {
      const off = i + 1 > shownBoards;
      const name = `infoCut${i + 1}`;
      const input = draftInput(ui, REG_FORM, name, String(c), { type: 'number', min: 0, max: 8, step: 1, disabled: off, 'data-board': i + 1 });
      return field(`Инфотабло ${i + 1}: ${w.mats}`, input, fieldId(REG_FORM, name), off ? 'off' : '');
    });

  const parts = [
    sportField(s, build),
    field(
      'Характер соревнований',
      draftSelect(ui, REG_FORM, 'mode', s.mode === 'kom' ? 'kom' : 'lk', [
        ['lk', 'Лично-командные'],
        ['kom', 'Командные'],
      ]),
      fieldId(REG_FORM, 'mode'),
    ),
    text('name', 'Название', s.name ?? '', { class: 'wide-input' }),
    text('date', 'Дата проведения соревнования', s.date ?? '', { type: 'date' }),
    text('place', 'Место проведения соревнования', s.place ?? ''),
    text('address', 'Адрес спортсооружения', v.address),
    text('venueRep', 'Представитель спортсооружения (ФИО)', v.venueRep),
    text('orgName', 'Организация, проводящая мероприятие', v.orgName),
    text('orgRep', 'Представитель проводящей организации (ФИО)', v.orgRep),
    number('days', 'Количество дней соревнования', s.days ?? 1, 1, 30),
    number('tatami', `Число ${w.mats}`, s.tatami, 1, 8),
    field(
      'Инфотабло в зале',
      draftSelect(ui, REG_FORM, 'infoN', String(infoN), [1, 2, 3, 4].map((n) => [String(n), String(n)] as [string, string])),
      fieldId(REG_FORM, 'infoN'),
    ),
    boards,
    number('rrMax', 'Автовыбор: круговая, если участников не больше', s.rrMax ?? 5, 2, 6),
    number('minRest', 'Отдых между схватками, мин', s.minRest ?? 0, 0, 60, 'any'),
    pointsFields(ui, s),
    text('teamPts', 'Очки команде за места (место:очки)', s.teamPts ?? ''),
    number('gap', 'Запас на схватку для расчёта времени, мин', s.gap ?? 0.5, 0, 10, 0.5),
    s.sport === 'games'
      ? html``
      : field(`Порядок схваток на ${w.matGen}`, draftSelect(ui, REG_FORM, 'matOrder', s.matOrder === 'cats' ? 'cats' : 'rounds', MAT_ORDER_OPTIONS), fieldId(REG_FORM, 'matOrder'), 'wide'),
    field(
      'Регламент: схватки за 3-е место и за 1-е место',
      draftSelect(ui, REG_FORM, 'reglament', s.reglament && REGLAMENT_OPTIONS.some(([k]) => k === s.reglament) ? s.reglament : 'during', REGLAMENT_OPTIONS),
      fieldId(REG_FORM, 'reglament'),
      'wide',
    ),
  ];
  return html`<section class="card" id="reg-card"><h2>Положение о турнире</h2><form class="form-grid reg-form" data-submit="saveTurnir" data-draft="${REG_FORM}">${parts}<div class="row end wide"><button type="submit" class="btn pri">Сохранить положение</button></div></form></section>`;
}
