// The athletes screen and its actions; the import of entry lists plugs in from its own folder.
import { defineRoute, registerActions, registerChanges, registerSubmits, render, state, ui } from '../../foundation';
import { installImport } from '../import';
import { delAll, delAth, delSel } from './delete';
import { athField, cancelEdit, editAth, saveAth } from './form';
import { listAthletes, prepareSorts } from './list';
import { createSample } from './sample';
import { athletesScreen, filterOf } from './screen';
import { athletesState } from './state';

export { regroupAll } from './regroup';
export { createSample } from './sample';
export { sexOptions } from './form';
export { declKey } from './list';

export function installAthletes(): void {
  defineRoute({
    id: 'uchastniki',
    title: 'Участники',
    nav: 30,
    screen: athletesScreen,
    slice: athletesState,
    afterRender: (ctx) => prepareSorts(ctx.state.athletes),
  });
  installImport();

  registerActions({
    editAth: (d) => editAth(d.id),
    cancelEdit: () => cancelEdit(),
    delAth: (d) => delAth(d.id),
    delSel: () => delSel(),
    delAll: () => delAll(),
    demo: (d) => createSample(d.sport, d.big !== undefined && d.big !== '0' && d.big !== 'false'),
  });

  registerSubmits({
    saveAth: (form) => saveAth(form),
  });

  const filterChange = (key: 'age' | 'g' | 'sortA') => (el: { value: string }) => {
    ui[key] = el.value;
    render();
  };

  registerChanges({
    athField: (el) => athField(el),
    selAth: (el) => {
      const id = el.dataset.id;
      if (!id) return;
      if ((el as HTMLInputElement).checked) ui.sel.add(id);
      else ui.sel.delete(id);
      render();
    },
    selAll: (el) => {
      const listed = listAthletes(state.athletes, filterOf({ ui }));
      for (const a of listed) {
        if ((el as HTMLInputElement).checked) ui.sel.add(a.id);
        else ui.sel.delete(a.id);
      }
      render();
    },
    fAge: filterChange('age'),
    fG: filterChange('g'),
    fSortA: filterChange('sortA'),
  });
}
