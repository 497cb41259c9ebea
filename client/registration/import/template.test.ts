// The entry-form template as an independent reader (openpyxl) sees it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const ROOT = path.resolve(__dirname, '../../..');
let dir: string;
type Row = Array<string | number | null>;
let seen: {
  sheets: string[];
  widths: number[];
  merged: string[];
  rows: Row[];
  a1003: string | null;
  a1004: string | null;
  fills: string[];
  sampleFill: string;
  dateFormat: string;
  freeze: string;
  titles: string;
  area: string[];
  validations: Row[];
  help: Row[];
};

const READ = `
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Заявка']
help = wb['Как заполнять']
def cell(v):
    return v.strftime('%Y-%m-%d') if hasattr(v, 'strftime') else v
print(json.dumps({
  'sheets': wb.sheetnames,
  'widths': [ws.column_dimensions[c].width for c in 'ABCDEFGHIJKL'],
  'merged': [str(r) for r in ws.merged_cells.ranges],
  'rows': [[cell(v) for v in r] for r in ws.iter_rows(min_row=1, max_row=4, values_only=True)],
  'a1003': ws['A1003'].value, 'a1004': ws['A1004'].value,
  'fills': [ws.cell(row=3, column=i).fill.fgColor.rgb for i in range(1, 13)],
  'sampleFill': ws['D2'].fill.fgColor.rgb, 'dateFormat': ws['F2'].number_format,
  'freeze': ws.freeze_panes, 'titles': ws.print_title_rows, 'area': ws.print_area,
  'validations': sorted([[str(v.sqref), v.type, v.formula1, v.formula2, v.errorTitle, v.error] for v in ws.data_validations.dataValidation]),
  'help': [list(r) for r in help.iter_rows(values_only=True)],
}, ensure_ascii=False))
`;

beforeAll(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tpl-'));
  const file = path.join(dir, 'shablon-zayavki.xlsx');
  execFileSync(process.execPath, [path.join(ROOT, 'scripts/make-entry-template.mjs'), file], { stdio: 'pipe' });
  seen = JSON.parse(execFileSync('/usr/bin/python3', ['-c', READ, file], { encoding: 'utf8' }));
});

afterAll(() => fs.rmSync(dir, { recursive: true, force: true }));

const HEADERS = ['#', 'Пол', 'Весовая категория', 'ФИО', 'ИАС ID', 'Дата рождения', 'Спортивное звание', 'Вес', 'Клуб', 'Округ', 'Регион', 'Тренер'];

describe('entry-form template', () => {
  it('has the entry sheet with its note, sample row, headers and widths', () => {
    expect(seen.sheets).toEqual(['Заявка', 'Как заполнять']);
    expect(seen.widths).toEqual([5, 11, 34, 34, 11, 14, 11, 8, 30, 9, 13, 26]);
    expect(seen.merged).toEqual(['A1:L1']);
    expect(seen.rows[0][0]).toMatch(/^Заполняйте строки ниже заголовков.*Образец в серой строке программа не загружает\.$/);
    expect(seen.rows[1]).toEqual([null, 'мужской', 'Спортивное самбо/Подростки ст., мальчики', expect.any(String), 1234567, '2012-05-14', '1ю', '46', 'СШ №1', 'ЮАО', 'Москва', expect.stringMatching(/^\S+ [А-Я]\. ?[А-Я]\.$/)]);
    expect(seen.dateFormat).toBe('dd.mm.yyyy');
    expect(seen.rows[2]).toEqual(HEADERS);
    const blue = seen.fills[1];
    expect(seen.fills.map((f) => f === blue)).toEqual(HEADERS.map((h) => ['Пол', 'ФИО', 'Дата рождения'].includes(h)));
    expect(seen.sampleFill).toBe(seen.fills[0]);
  });

  it('numbers the input rows by formula, freezes the headers and prints them on every page', () => {
    expect(seen.rows[3][0]).toBe('=IF(D4="","",ROW()-3)');
    expect(seen.a1003).toBe('=IF(D1003="","",ROW()-3)');
    expect(seen.a1004).toBeNull();
    expect(seen.freeze).toBe('A4');
    expect(seen.titles).toBe('$3:$3');
    expect(seen.area).toEqual(['$A$1:$L$43']);
  });

  it('checks dates, sexes and ranks of the input rows', () => {
    expect(seen.validations).toEqual([
      ['B4:B1003', 'list', '"мужской,женский,Mix"', null, 'Пол', 'Укажите мужской, женский или Mix. Подойдут и м, ж, юноши, девушки, мальчики, девочки.'],
      ['F4:F1003', 'date', '7306', 'TODAY()', 'Дата рождения', 'Укажите дату в виде ДД.ММ.ГГГГ, например 14.05.2012.'],
      ['G4:G1003', 'list', '"БР,3ю,2ю,1ю,3р,2р,1р,КМС,МС,МСМК,ЗМС"', null, null, null],
    ]);
  });

  it('explains every column on its own sheet', () => {
    const [head, ...rest] = seen.help;
    expect(head).toEqual(['Столбец', 'Обязательно', 'Как заполнять', 'Пример']);
    const rows = rest.filter((r) => r.some((v) => v !== null));
    expect(rows.slice(0, 12).map((r) => r[0])).toEqual(HEADERS);
    expect(rows.slice(0, 12).filter((r) => r[1] === 'да').map((r) => r[0])).toEqual(['Пол', 'ФИО', 'Дата рождения']);
    expect(rows[3]).toEqual(['ФИО', 'да', 'Фамилия, имя, отчество.', expect.any(String)]);
    expect(rows[12]![0]).toMatch(/^Как загрузить: вкладка «Участники», кнопка «Выбрать файл Excel или CSV»\..*загрузить как есть\.$/);
  });
});
