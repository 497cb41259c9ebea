// Deleting athletes: one, the selected ones, or every athlete the list shows.
import { confirmDialog, render, state, store, toast, ui } from '../../foundation';
import { hasFilter, listAthletes } from './list';
import { filterOf } from './screen';
import { athletesState } from './state';

async function remove(ids: string[]): Promise<void> {
  const s = store();
  for (const id of ids) ui.sel.delete(id);
  if (ui.edit && ids.includes(ui.edit)) {
    ui.edit = null;
    athletesState.set({ form: undefined });
  }
  await s.batch(
    'Удаляем',
    ids.map((id) => () => s.del('athletes', id)),
  );
  ui.sel.clear();
  render();
  toast(`Удалено: ${ids.length}`);
}

export async function delAth(id: string | undefined): Promise<void> {
  const a = id ? state.athletes[id] : undefined;
  if (!a) return;
  if (!(await confirmDialog(`Удалить спортсмена ${a.name}?`, 'Удалить'))) return;
  await remove([a.id]);
}

export async function delSel(): Promise<void> {
  const ids = [...ui.sel].filter((id) => state.athletes[id]);
  if (ids.length === 0) return;
  if (!(await confirmDialog(`Удалить выбранных спортсменов (${ids.length})? Это нельзя отменить.`, 'Удалить'))) return;
  await remove(ids);
}

export async function delAll(): Promise<void> {
  const f = filterOf({ ui });
  const ids = listAthletes(state.athletes, f).map((a) => a.id);
  if (ids.length === 0) return;
  const text = hasFilter(f)
    ? `Удалить всех спортсменов в списке по фильтру (${ids.length})? Это нельзя отменить.`
    : `Удалить всех заявленных спортсменов (${ids.length})? Это нельзя отменить.`;
  if (!(await confirmDialog(text, 'Удалить всех'))) return;
  await remove(ids);
}
