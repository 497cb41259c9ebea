// Choosing a category, its system and mat, drawing one or all categories, and exchanging two
// positions by hand.
import { JE, confirmDialog, render, settings, state, toast, ui, type Category, type FieldElement } from '../foundation';
import { currentCat, currentList, saveCategories, saveCategory, NOT_TAKEN } from './save';
import { setkiState } from './state';

const TEXT_REDRAW = 'В категории уже есть результаты. Провести жеребьёвку заново и удалить их?';

export function catSel(id: string | undefined): void {
  const st = setkiState.get();
  ui.cat = id || null;
  if (st.swap && st.swap.cat !== ui.cat) st.swap = null;
  st.reveal = !!id;
  render();
}

export async function catSys(el: FieldElement): Promise<void> {
  const cat = currentCat(el.dataset.id);
  if (!cat || JE().shownChoice(cat) === el.value) return;
  const { doc, kept } = JE().changeSystem(cat, el.value);
  if (!(await saveCategory(doc, 'Система не изменена'))) return render();
  if (kept) toast('Система изменится при повторной жеребьёвке. Результаты пока сохранены.');
  else if (cat.drawnAt) toast('Система изменена. Проведите жеребьёвку категории.');
}

export async function catTat(el: FieldElement): Promise<void> {
  const cat = currentCat(el.dataset.id);
  if (!cat) return;
  const mat = Math.max(0, Math.floor(Number(el.value)) || 0);
  const doc = JE().setCategoryMat(cat, mat, settings());
  if (!doc) return;
  if (!(await saveCategory(doc, 'Категория не перенесена'))) render();
}

export async function drawOne(id: string | undefined): Promise<void> {
  const je = JE();
  const cat = currentCat(id);
  if (!cat || !cat.roster.length) return;
  if (je.hasResults(cat) && !(await confirmDialog(TEXT_REDRAW, 'Провести заново'))) return;
  // The list as it is now: another device may have changed it while the question was open.
  const doc = je.drawOne(currentList(), cat.id, state.athletes, settings());
  if (!doc) return;
  const st = setkiState.get();
  if (st.swap?.cat === cat.id) st.swap = null;
  if (!(await saveCategory(doc, 'Жеребьёвка не записана'))) return render();
  ui.cat = cat.id;
  render();
  toast(`Жеребьёвка проведена: ${cat.title}`);
}

export async function drawAll(): Promise<void> {
  const je = JE();
  const s = settings();
  const list = currentList();
  const redrawn = list.filter((c) => c.drawnAt && c.stale && c.roster.length && !je.hasResults(c));
  if (redrawn.length) {
    const names = redrawn.slice(0, 5).map((c) => c.title).join('; ') + (redrawn.length > 5 ? '; …' : '');
    const text = `Состав изменился в уже разыгранных категориях (${redrawn.length}): ${names}. Они будут разыграны заново.`;
    if (!(await confirmDialog(text, 'Провести жеребьёвку'))) return;
  }
  const now = currentList();
  const plan = je.planDrawAll(now, state.athletes, s);
  if (!plan) {
    toast('Все категории уже разыграны');
    return;
  }
  const docs = new Map<string, Category>(plan.docs.map((d) => [d.id, d]));
  if (!plan.anyResults) {
    // The mats are spread over the categories as just drawn.
    const cats = { ...state.cats, ...Object.fromEntries(docs) };
    const spread = je.spread(je.categoryList(state.athletes, cats, s), s);
    for (const d of spread.docs) docs.set(d.id, d);
  }
  setkiState.get().swap = null;
  const { failed, error } = await saveCategories('Жеребьёвка', [...docs.values()]);
  if (failed) {
    toast(
      failed === docs.size
        ? `Жеребьёвка не записана: ${error || NOT_TAKEN}. Категории остались как были.`
        : `Жеребьёвка записана не полностью: не записано категорий — ${failed}. ${error || NOT_TAKEN}.`,
      8000,
    );
    render();
    return;
  }
  toast(`Жеребьёвка проведена: ${plan.drawn}`);
}

export async function swap(id: string | undefined, pos: number): Promise<void> {
  const je = JE();
  const st = setkiState.get();
  const cat = currentCat(id);
  if (!cat || !Number.isInteger(pos)) return;
  if (!cat.drawnAt || je.hasResults(cat)) {
    st.swap = null;
    render();
    toast('В категории уже есть результаты: поменять участников местами нельзя.');
    return;
  }
  const first = st.swap && st.swap.cat === cat.id ? st.swap.i : null;
  if (first === null || first === pos) {
    st.swap = first === pos ? null : { cat: cat.id, i: pos };
    render();
    return;
  }
  st.swap = null;
  const doc = je.swapSlots(cat, first, pos);
  if (!(await saveCategory(doc, 'Обмен не записан'))) return render();
  render();
}

export function swapCancel(): void {
  setkiState.get().swap = null;
  render();
}
