// The secretary's ways past the computed places: a tie-break bout, a place order fixed by hand
// for a group, and corrected places.
import { JE, closeModal, displayName, html, openModal, settings, state, toast } from '../foundation';
import { currentCat, saveCategory } from './save';
import { boutNo } from './view/texts';

export async function tie(id: string | undefined, g: string | undefined, a: string | undefined, b: string | undefined): Promise<void> {
  const cat = currentCat(id);
  if (!cat || !g || !a || !b) return;
  const doc = JE().addTieBreak(cat, g, a, b);
  const bout = doc.matches![doc.matches!.length - 1]!;
  if (!(await saveCategory(doc, 'Контрольная схватка не назначена'))) return;
  toast(`Контрольная схватка назначена: схватка №${boutNo(bout.id)}`);
}

export function manualOrder(id: string | undefined, g: string | undefined): void {
  const cat = currentCat(id);
  if (!cat || !g) return;
  const t = JE().resolver(cat, settings()).group(g);
  if (!t) return;
  const ids = t.rows.map((r) => r.id);
  const selects = ids.map(
    (cur, i) =>
      html`<label class="field">${`${i + 1} место`}<select name="place">${ids.map(
        (x) => html`<option value="${x}"${x === cur ? html` selected` : ''}>${displayName(state.athletes[x]?.name ?? '')}</option>`,
      )}</select></label>`,
  );
  openModal(
    html`<form class="order-form" data-submit="saveOrder"><h2>Порядок мест</h2><p class="mute">${`${cat.title}${g === 'all' ? '' : ` · Группа ${JE().groupLetter(g)}`}`}</p><input type="hidden" name="cat" value="${cat.id}"><input type="hidden" name="g" value="${g}"><div class="form-grid">${selects}</div><div class="row end"><button type="button" class="btn" data-act="close">Закрыть</button><button type="submit" class="btn pri">Сохранить</button></div></form>`,
  );
}

export async function saveOrder(form: HTMLFormElement): Promise<void> {
  const data = new FormData(form);
  const cat = currentCat(String(data.get('cat') ?? ''));
  const g = String(data.get('g') ?? '');
  if (!cat || !g) return;
  const out = JE().setManualOrder(cat, g, data.getAll('place').map(String));
  if ('error' in out) {
    toast(out.error);
    return;
  }
  if (!(await saveCategory(out.doc, 'Порядок мест не сохранён'))) return;
  closeModal();
  toast('Порядок мест сохранён');
}

const FIX_NOTE = 'Поменяйте номер места. Исправленные места отмечены, «Как посчитала программа» вернёт расчёт.';

export function fixPlacesDialog(id: string | undefined): void {
  const cat = currentCat(id);
  if (!cat) return;
  const rows = JE().computePlaces(cat, settings()).rows;
  if (!rows.length) return;
  const fix = cat.placeFix ?? {};
  const items = rows.map((r) => {
    const fixed = Object.prototype.hasOwnProperty.call(fix, r.id);
    return html`<tr><td><b>${displayName(state.athletes[r.id]?.name ?? '')}</b>${fixed ? html` <span class="chip warn">исправлено</span>` : ''}</td><td><input type="number" name="${`p_${r.id}`}" min="1" step="1" value="${String(
      r.place,
    )}" aria-label="${`Место: ${state.athletes[r.id]?.name ?? ''}`}" required></td></tr>`;
  });
  openModal(
    html`<form class="fix-form" data-submit="savePlaces"><h2>Исправить места</h2><p class="mute small">${FIX_NOTE}</p><input type="hidden" name="cat" value="${cat.id}"><table><tbody>${items}</tbody></table><div class="row end"><button type="button" class="btn" data-act="resetPlaces" data-id="${cat.id}">Как посчитала программа</button><span class="grow"></span><button type="button" class="btn" data-act="close">Закрыть</button><button type="submit" class="btn pri">Сохранить места</button></div></form>`,
  );
}

export async function savePlaces(form: HTMLFormElement): Promise<void> {
  const data = new FormData(form);
  const cat = currentCat(String(data.get('cat') ?? ''));
  if (!cat) return;
  const wanted: Record<string, string> = {};
  for (const [k, v] of data.entries()) if (k.startsWith('p_')) wanted[k.slice(2)] = String(v);
  const { doc, count } = JE().fixPlaces(cat, settings(), wanted);
  if (!(await saveCategory(doc, 'Места не сохранены'))) return;
  closeModal();
  toast(count > 0 ? `Места исправлены: ${count}` : 'Места посчитаны программой');
}

export async function resetPlaces(id: string | undefined): Promise<void> {
  const cat = currentCat(id);
  if (!cat) return;
  if (!(await saveCategory(JE().resetPlaces(cat), 'Места не сохранены'))) return;
  closeModal();
  toast('Места посчитаны программой');
}
