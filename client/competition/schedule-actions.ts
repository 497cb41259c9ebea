// The mats' schedule from the draw screen: the distribution over mats, the reservation of a mat
// for one gender, and opening or holding back the final block.
import { JE, confirmDialog, render, settings, state, store, toast, type FieldElement, type Settings } from '../foundation';
import { NOT_TAKEN, currentList, saveCategories } from './save';
import { redrawAll } from './view/versioned';

/** The stored settings as an editor copies them (the effective ones before the first save). */
const storedSettings = (): Settings => state.settings ?? settings();

async function writeSettings(doc: Settings, what: string): Promise<boolean> {
  const w = store().set('meta', 'settings', doc);
  if (!w.applied) {
    redrawAll();
    render();
    toast(`${what}: ${NOT_TAKEN}.`, 6000);
    return false;
  }
  await w.catch(() => {});
  return true;
}

export async function spread(): Promise<void> {
  const plan = JE().spread(currentList(), settings());
  if (plan.docs.length) {
    const { failed, error } = await saveCategories('Распределение', plan.docs);
    if (failed) {
      toast(`Распределение не записано: ${error || NOT_TAKEN}.`, 8000);
      return;
    }
  }
  toast(plan.message);
}

export async function matGsel(el: FieldElement): Promise<void> {
  const mat = Math.floor(Number(el.dataset.t));
  if (!(mat >= 1)) return;
  await writeSettings(JE().setMatReserve(storedSettings(), mat, el.value), 'Разряд не сохранён');
}

export async function finalsOpenNow(): Promise<void> {
  const je = JE();
  const card = je.finalsCard(currentList(), settings());
  const ask = card.button?.act === 'finalsOpenNow' ? card.button.confirm : undefined;
  if (!ask || !(await confirmDialog(ask.text, ask.yes))) return;
  const { doc, message } = je.finalsOpenNow(storedSettings());
  if (await writeSettings(doc, 'Финальный блок не начат')) toast(message);
}

export async function finalsHold(): Promise<void> {
  const { doc, message } = JE().finalsHold(storedSettings());
  if (await writeSettings(doc, 'Финалы не отложены')) toast(message);
}
