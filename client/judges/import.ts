// Reading a judges' list from the rows of a table file, and merging it into the panel. Pure.
import type { JudgeRecord } from '../foundation';
import { CATEGORIES, nameKey, OLD_POSITIONS, POSITIONS } from './model';

const cell = (v: unknown): string => String(v ?? '').trim().replace(/\s+/g, ' ');

/** A position from free text: exact, a title inside the text, fragments, older texts, else as written. */
export function readPositionText(text: string): string {
  const t = cell(text);
  if (!t) return '';
  const low = t.toLowerCase();
  const exact = POSITIONS.find((p) => p.toLowerCase() === low);
  if (exact) return exact;
  const inside = POSITIONS.find((p) => {
    const core = p.toLowerCase().replace('соревнований', '').trim();
    return core && low.includes(core);
  });
  if (inside) return inside;
  const has = (...parts: string[]) => parts.every((p) => low.includes(p));
  if (has('зам', 'глав', 'секрет')) return 'Зам. главного секретаря';
  if (has('зам', 'глав', 'суд')) return 'Зам. главного судьи';
  if (has('глав', 'секрет')) return 'Главный секретарь';
  if (has('глав', 'суд')) return 'Главный судья соревнований';
  if (low.includes('взвеш')) return 'Судья на взвешивании';
  if (/руковод.*(ковр|татами)/.test(low)) return 'Руководитель ковра';
  if (low.includes('арбитр')) return 'Арбитр';
  if (low.includes('секундом') || low.includes('хрон')) return 'Судья-секундометрист';
  if (low.includes('информ')) return 'Судья-информатор';
  if (low.includes('врач') || low.includes('медик')) return 'Врач соревнований';
  if (Object.prototype.hasOwnProperty.call(OLD_POSITIONS, t)) return OLD_POSITIONS[t]!;
  return t;
}

/** True when the text reads as one of the listed positions (used for rows without a header). */
const isListedPosition = (text: string): boolean => (POSITIONS as readonly string[]).includes(readPositionText(text));

/** A referee category from free text, or "". */
export function readCategory(text: string): string {
  const t = cell(text).toUpperCase().replace(/[\s.]/g, '');
  if (!t) return '';
  if (/^(ВК|ВСЕРОС|СВК)/.test(t)) return 'ВК';
  if (/^(ЮС|ЮН)/.test(t)) return 'ЮС';
  const m = /^(III|II|I|3|2|1)(К.*)?$/.exec(t);
  if (m) return `${{ III: 3, II: 2, I: 1, '3': 3, '2': 2, '1': 1 }[m[1] as 'I']}К`;
  if ((CATEGORIES as readonly string[]).includes(t)) return t;
  return '';
}

type Column = 'name' | 'role' | 'cat' | 'city' | 'org';

function headerColumn(h: string): Column | null {
  const t = h.toLowerCase();
  if (/фио|фамил|(^|[^а-яё])судья([^а-яё]|$)|^имя/.test(t)) return 'name';
  if (/должн|роль|функц/.test(t)) return 'role';
  if (/категор|разряд|звани/.test(t)) return 'cat';
  if (/город|регион|субъект|округ/.test(t)) return 'city';
  if (/организ|клуб|школ|ведомств|обществ|спортивн/.test(t)) return 'org';
  return null;
}

const FIXED: readonly Column[] = ['name', 'role', 'cat', 'city', 'org'];

/** The judges of a table's rows (see the header rules); rows without a name are dropped. */
export function judgesFromRows(rows: readonly (readonly unknown[])[]): JudgeRecord[] {
  const table = rows.map((r) => r.map(cell)).filter((r) => r.some(Boolean));
  if (!table.length) return [];
  const head = table[0]!.map(headerColumn);
  const recognised = head.some(Boolean);
  const out: JudgeRecord[] = [];
  if (recognised) {
    const cols: Array<Column | null> = head.includes('name') ? head : [...FIXED];
    const seen = new Set<Column>();
    const index: Partial<Record<Column, number>> = {};
    cols.forEach((c, i) => {
      if (c && !seen.has(c)) {
        seen.add(c);
        index[c] = i;
      }
    });
    for (const r of table.slice(1)) {
      const get = (c: Column) => (index[c] === undefined ? '' : (r[index[c]!] ?? ''));
      const name = get('name');
      if (!name) continue;
      out.push({ name, role: readPositionText(get('role')), cat: readCategory(get('cat')), city: get('city'), org: get('org') });
    }
    return out;
  }
  for (const r of table) {
    const name = r[0] ?? '';
    if (!name) continue;
    const rec: JudgeRecord = { name, role: '', cat: '', city: '', org: '' };
    for (const c of r.slice(1)) {
      if (!c) continue;
      if (!rec.cat && readCategory(c)) rec.cat = readCategory(c);
      else if (!rec.role && isListedPosition(c)) rec.role = readPositionText(c);
      else if (!rec.city && !/^\d+([.,]\d+)?$/.test(c)) rec.city = c;
    }
    out.push(rec);
  }
  return out;
}

/**
 * Whether an imported record is an existing judge: the same name, and no other field that both
 * carry telling them apart (namesakes from different cities, organisations or categories stay two).
 */
function samePerson(a: JudgeRecord, b: JudgeRecord): boolean {
  if (nameKey(a.name) !== nameKey(b.name)) return false;
  for (const f of ['city', 'org', 'cat'] as const) {
    const x = cell(a[f]).toLowerCase();
    const y = cell(b[f]).toLowerCase();
    if (x && y && x !== y) return false;
  }
  return true;
}

/** The list after an import: existing judges get empty fields filled, new ones are appended. */
export function mergeJudges(list: readonly JudgeRecord[], incoming: readonly JudgeRecord[]): { list: JudgeRecord[]; added: number; filled: number } {
  const out = list.map((j) => ({ ...j }));
  const fromFile = new Set<JudgeRecord>();
  let added = 0;
  let filled = 0;
  for (const rec of incoming) {
    const hit = out.find((j) => samePerson(j, rec));
    if (!hit) {
      const fresh = { ...rec };
      out.push(fresh);
      fromFile.add(fresh);
      added++;
      continue;
    }
    let changed = false;
    for (const f of ['role', 'cat', 'city', 'org'] as const) {
      if (!cell(hit[f]) && cell(rec[f])) {
        hit[f] = rec[f];
        changed = true;
      }
    }
    if (changed && !fromFile.has(hit)) filled++;
  }
  return { list: out, added, filled };
}

export const TEMPLATE_FILE = 'spisok-sudey.csv';

/** The template of a judges' list: UTF-8 with a byte-order mark, ";" separated, CR LF lines. */
export function templateText(): string {
  const lines = [
    'ФИО;Должность;Категория;Город;Организация',
    'Иванов Иван Иванович;Главный судья соревнований;ВК;Москва;ФДР',
    'Петрова Анна Сергеевна;Главный секретарь;1К;Москва;СШОР № 1',
    'Сидоров Пётр Алексеевич;Арбитр;2К;Тула;СШ «Олимп»',
  ];
  return `\uFEFF${lines.join('\r\n')}\r\n`;
}
