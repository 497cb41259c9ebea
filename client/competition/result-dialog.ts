// A result entered or cancelled by hand from the bracket: the dialog of a ready or done bout,
// its save (which first frees a mat that holds the bout) and the cancellation.
import { JE, closeModal, confirmDialog, displayName, html, openModal, settings, state, store, toast, words } from '../foundation';
import { currentCat, saveCategory } from './save';
import { boutNo } from './view/texts';

export function openMatch(id: string | undefined, m: string | undefined): void {
  const je = JE();
  const cat = currentCat(id);
  if (!cat || !m) return;
  const s = settings();
  if (!je.canEnterResult(cat, m, s)) return;
  const st = je.resolver(cat, s).st[m]!;
  const bout = cat.matches?.find((b) => b.id === m);
  const res = st.status === 'done' ? bout?.res : null;
  const w = words();
  const side = (k: 'a' | 'b') => {
    const who = k === 'a' ? st.a : st.b;
    const club = state.athletes[who]?.club ?? '';
    return html`<label class="winpick ${k}"><input type="radio" name="winpick" value="${k}"${res?.win === k ? html` checked` : ''}><span class="wp-card"><span class="wp-name">${displayName(
      state.athletes[who]?.name ?? '',
    )}</span><span class="wp-side">${k === 'a' ? w.sideA : w.sideB}</span>${club ? html`<small>${club}</small>` : ''}</span></label>`;
  };
  const types = je.winTypes(s.sport).map(([k, label]) => html`<option value="${k}"${(res?.type ?? '') === k ? html` selected` : ''}>${label}</option>`);
  const cancel = bout?.res
    ? html`<button type="button" class="btn danger" data-act="clearRes" data-id="${cat.id}" data-m="${m}">Отменить результат</button><span class="grow"></span>`
    : html`<span class="grow"></span>`;
  openModal(
    html`<form class="result-form" data-submit="saveManual"><h2>${`Схватка №${boutNo(m)}: результат`}</h2><p class="mute">${`${cat.title} · ${je.cyrGroups(bout?.label ?? '')}`}</p><input type="hidden" name="cat" value="${cat.id}"><input type="hidden" name="m" value="${m}"><fieldset class="winpicks"><legend>Победитель</legend>${side(
      'a',
    )}${side('b')}</fieldset><label class="field">Как закончилась<select name="type">${types}</select></label><div class="row end">${cancel}<button type="button" class="btn" data-act="close">Закрыть</button><button type="submit" class="btn pri">Записать результат</button></div></form>`,
  );
}

export async function saveManual(form: HTMLFormElement): Promise<void> {
  const je = JE();
  const data = new FormData(form);
  const cat = currentCat(String(data.get('cat') ?? ''));
  const m = String(data.get('m') ?? '');
  const win = data.get('winpick');
  const type = String(data.get('type') ?? '');
  if (!cat || (win !== 'a' && win !== 'b')) return;
  const s = settings();
  const doc = je.manualResult(cat, m, win, type, s);
  if (!doc) {
    closeModal();
    toast('Результат не записан: участники этой схватки изменились. Откройте её снова.');
    return;
  }
  // A mat that holds this bout lets it go: its result now comes from here.
  for (const [key, d] of Object.entries(state.tatami)) if (d && d.catId === cat.id && d.matchId === m) store().del('tatami', key);
  if (!(await saveCategory(doc, 'Результат не записан'))) return;
  closeModal();
  toast(`Результат записан: схватка №${boutNo(m)}`);
}

export async function clearRes(id: string | undefined, m: string | undefined): Promise<void> {
  const cat = currentCat(id);
  if (!cat || !m || !cat.matches?.some((b) => b.id === m && b.res)) return;
  if (!(await confirmDialog(`Отменить результат схватки №${boutNo(m)}?`, 'Отменить результат'))) return;
  const fresh = currentCat(id);
  if (!fresh) return;
  if (!(await saveCategory(JE().clearResult(fresh, m), 'Результат не отменён'))) return;
  toast('Результат отменён. Следующие схватки этой ветки потребуется провести заново.');
}
