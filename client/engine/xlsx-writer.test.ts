// The spreadsheet writer's files, checked by independent readers: unzip for the archive and
// openpyxl for the workbook.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { cellRef, makeXlsx, sheetName, xmlText } from './xlsx-writer';

const PY = '/usr/bin/python3';

function openpyxlRead(bytes: Uint8Array): { sheets: string[]; rows: unknown[][] } {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'xlsx-'));
  const file = path.join(dir, 'out.xlsx');
  fs.writeFileSync(file, bytes);
  try {
    const out = execFileSync(PY, ['-c', [
      'import json, sys, openpyxl',
      'wb = openpyxl.load_workbook(sys.argv[1])',
      'ws = wb.worksheets[0]',
      'print(json.dumps({"sheets": wb.sheetnames, "rows": [list(r) for r in ws.iter_rows(values_only=True)]}, ensure_ascii=False))',
    ].join('\n'), file], { encoding: 'utf8' });
    return JSON.parse(out);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

describe('spreadsheet writer', () => {
  it('writes a stored zip that unzip verifies, with every part in place', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'xlsx-'));
    const file = path.join(dir, 'a.xlsx');
    fs.writeFileSync(file, makeXlsx('Лист1', [['a', 1]]));
    const listing = execFileSync('unzip', ['-v', file], { encoding: 'utf8' });
    fs.rmSync(dir, { recursive: true, force: true });
    for (const part of ['[Content_Types].xml', '_rels/.rels', 'xl/workbook.xml', 'xl/_rels/workbook.xml.rels', 'xl/worksheets/sheet1.xml']) {
      expect(listing).toMatch(new RegExp(`Stored .*${part.replace(/[[\].]/g, '\\$&')}`));
    }
  });

  it('an independent reader sees the rows: numbers as numbers, texts with their spaces and markup characters', () => {
    const rows = [
      ['category', 'weight_category', 'full_name', 'points'],
      ['Мужчины', 'св. 71', '  ИВАНОВ Иван  ', 7],
      ['Женщины', '<46> & "кг"', 'Петрова\tАнна', 2.5],
      [null, '', 'control\u0001char _x0041_ \uD800 end', -3],
    ];
    const got = openpyxlRead(makeXlsx('Отчёт', rows, { oneDecimal: true }));
    expect(got.sheets).toEqual(['Отчёт']);
    expect(got.rows).toEqual([
      ['category', 'weight_category', 'full_name', 'points'],
      ['Мужчины', 'св. 71', '  ИВАНОВ Иван  ', 7],
      ['Женщины', '<46> & "кг"', 'Петрова\tАнна', 2.5],
      // openpyxl leaves the _xHHHH_ escapes as they are; spreadsheet programs turn them back.
      [null, null, 'control_x0001_char _x005F_x0041_ \uFFFD end', -3],
    ]);
  });

  it('integers get one decimal on request', () => {
    const xml = new TextDecoder().decode(makeXlsx('x', [[7, 2.5]], { oneDecimal: true }));
    expect(xml).toContain('<c r="A1"><v>7.0</v></c><c r="B1"><v>2.5</v></c>');
  });

  it.each([
    ['Итоги: 1/8 [финал]?*', 'Итоги 1 8 финал'],
    ["'Отчёт'", 'Отчёт'],
    ['', 'Лист1'],
    ['History', 'Лист1'],
    ['Очень длинное название листа для отчёта', 'Очень длинное название листа дл'],
  ])('sheetName(%j) = %j', (name, expected) => {
    expect(sheetName(name)).toBe(expected);
    expect(sheetName(name).length).toBeLessThanOrEqual(31);
  });

  it('escapes markup and the characters XML forbids', () => {
    expect(xmlText('a&b<c>"d"\u0000\u000B\uFFFE')).toBe('a&amp;b&lt;c&gt;&quot;d&quot;_x0000__x000B__xFFFE_');
    expect(cellRef(0, 0)).toBe('A1');
    expect(cellRef(9, 26)).toBe('AA10');
    expect(cellRef(0, 701)).toBe('ZZ1');
  });
});
