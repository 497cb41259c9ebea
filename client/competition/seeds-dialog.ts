// "Лидеры веса": the leaders of a category (матки and подматки) chosen before the draw.
import { JE, closeModal, displayName, html, openModal, settings, state, toast } from '../foundation';
import { currentCat, currentList, saveCategory } from './save';

const EXPLAIN =
  'Матка 1 — вверху сетки, матка 2 — внизу. Матки 3 и 4 жребием попадают в две другие четверти, подматки — по одной в каждую четверть. Лидеры встречаются не раньше четвертьфинала, матки — не раньше полуфинала. В группах лидеры разводятся по разным группам.';

export function seedsEdit(id: string | undefined): void {
  const je = JE();
  const cat = currentCat(id);
  if (!cat || !je.leadersOffered(cat, settings())) return;
  const opts = je.seedOptions();
  const rows = cat.roster.map((aid) => {
    const a = state.athletes[aid];
    const cur = Number(cat.seeds?.[aid]) || 0;
    const more = [a?.club, a?.rank].map((x) => String(x ?? '').trim()).filter(Boolean).join(', ');
    return html`<tr><td><b>${displayName(a?.name ?? '')}</b>${more ? html` <small class="mute">${more}</small>` : ''}</td><td><select name="${`seed_${aid}`}" aria-label="${`Лидер: ${a?.name ?? ''}`}">${opts.map(
      (o) => html`<option value="${String(o.value)}"${o.value === cur ? html` selected` : ''}>${o.text}</option>`,
    )}</select></td></tr>`;
  });
  openModal(
    html`<form class="seeds-form" data-submit="seedsSave"><h2>${`Лидеры веса: ${cat.title}`}</h2><p class="mute small">${EXPLAIN}</p><input type="hidden" name="cat" value="${cat.id}"><div class="table-wrap"><table><tbody>${rows}</tbody></table></div><div class="row end"><button type="button" class="btn" data-act="seedsClear">Очистить</button><span class="grow"></span><button type="button" class="btn" data-act="close">Отмена</button><button type="submit" class="btn">Сохранить</button><button type="button" class="btn pri" data-act="seedsApply">Применить</button></div></form>`,
    { wide: false },
  );
}

export function seedsClear(el: HTMLElement): void {
  for (const s of el.closest('form')?.querySelectorAll('select') ?? []) s.value = '0';
}

function chosen(form: HTMLFormElement): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [k, v] of new FormData(form).entries()) if (k.startsWith('seed_')) out[k.slice(5)] = String(v);
  return out;
}

/** Saves the leaders; with `apply` draws the category at once. */
export async function seedsSave(form: HTMLFormElement | null, apply: boolean): Promise<void> {
  const je = JE();
  if (!form) return;
  const cat = currentCat(String(new FormData(form).get('cat') ?? ''));
  if (!cat) return;
  const checked = je.checkSeeds(chosen(form));
  if ('error' in checked) {
    toast(checked.error);
    return;
  }
  const any = Object.keys(checked.seeds).length > 0;
  const now = Date.now();
  const withSeeds = { ...cat, seeds: checked.seeds, seedsAt: now };
  if (!apply) {
    if (!(await saveCategory(withSeeds, 'Лидеры не сохранены'))) return;
    closeModal();
    toast(any ? 'Лидеры веса сохранены. Проведите жеребьёвку.' : 'Лидеры веса очищены.');
    return;
  }
  if (je.hasResults(cat)) return;
  const list = currentList().map((c) => (c.id === cat.id ? withSeeds : c));
  const doc = je.drawOne(list, cat.id, state.athletes, settings(), Math.random, now);
  if (!doc || !(await saveCategory(doc, 'Жеребьёвка не записана'))) return;
  closeModal();
  toast(any ? 'Лидеры веса применены: жеребьёвка проведена с учётом маток и подматок.' : 'Лидеры очищены, жеребьёвка проведена заново.');
}
