// Small entry files for the import tests, made here: by ExcelJS, by openpyxl (another writer),
// and by hand where a writer's particular habits matter (inline strings, rich text, cells without
// references, prefixed elements, absolute relationship targets, data descriptors).
import ExcelJS from 'exceljs';
import { Zip, ZipDeflate, zipSync, strToU8 } from 'fflate';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
export { cp1251 } from '../support/cp1251';

export const HEADER = ['#', 'Пол', 'Весовая категория', 'ФИО', 'ИАС ID', 'Дата рождения', 'Спортивное звание', 'Вес', 'Клуб', 'Округ', 'Регион', 'Тренер'];

/** An ExcelJS workbook: shared strings, dates as serial numbers with a date format. */
export async function excelJsRoster(rows: unknown[][], opts: { date1904?: boolean; header?: string[] } = {}): Promise<Uint8Array> {
  const wb = new ExcelJS.Workbook();
  if (opts.date1904) wb.properties.date1904 = true;
  const ws = wb.addWorksheet('Заявка');
  ws.addRow(['Заявка на первенство']);
  ws.addRow(opts.header ?? HEADER);
  for (const r of rows) ws.addRow(r);
  ws.getColumn(6).numFmt = 'dd.mm.yyyy';
  return new Uint8Array(await wb.xlsx.writeBuffer());
}

/** The entry-form template filled in by openpyxl, as a secretary's spreadsheet program would. */
export function filledTemplate(template: string, rows: unknown[][]): Uint8Array {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fill-'));
  const out = path.join(dir, 'zayavka.xlsx');
  const script = [
    'import json, sys, datetime, openpyxl',
    'wb = openpyxl.load_workbook(sys.argv[1])',
    'ws = wb["Заявка"]',
    'for i, row in enumerate(json.loads(sys.argv[3])):',
    '    for j, v in enumerate(row):',
    '        if isinstance(v, str) and v.startswith("date:"):',
    '            v = datetime.datetime.strptime(v[5:], "%Y-%m-%d")',
    '        if v is not None and j > 0: ws.cell(row=4 + i, column=j + 1, value=v)',
    'wb.save(sys.argv[2])',
  ].join('\n');
  execFileSync('/usr/bin/python3', ['-c', script, template, out, JSON.stringify(rows)]);
  const bytes = new Uint8Array(fs.readFileSync(out));
  fs.rmSync(dir, { recursive: true, force: true });
  return bytes;
}

const CT =
  '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
  '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>';
const RELS_ROOT =
  '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
  '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>';

export interface HandMade {
  workbook: string;
  rels: string;
  sheets: Record<string, string>;
  shared?: string;
  /** Stream the entries with data descriptors (sizes only after the data). */
  descriptors?: boolean;
}

/** A workbook put together part by part. */
export function handMadeXlsx(h: HandMade): Uint8Array {
  const files: Record<string, Uint8Array> = {
    '[Content_Types].xml': strToU8(CT),
    '_rels/.rels': strToU8(RELS_ROOT),
    'xl/workbook.xml': strToU8(h.workbook),
    'xl/_rels/workbook.xml.rels': strToU8(h.rels),
  };
  for (const [name, xml] of Object.entries(h.sheets)) files[name] = strToU8(xml);
  if (h.shared) files['xl/sharedStrings.xml'] = strToU8(h.shared);
  if (!h.descriptors) return zipSync(files, { level: 6 });
  const chunks: Uint8Array[] = [];
  const zip = new Zip((err, data) => {
    if (err) throw err;
    chunks.push(data);
  });
  for (const [name, data] of Object.entries(files)) {
    const f = new ZipDeflate(name, { level: 6 });
    zip.add(f);
    f.push(data, true);
  }
  zip.end();
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let p = 0;
  for (const c of chunks) {
    out.set(c, p);
    p += c.length;
  }
  return out;
}

const NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const RNS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

/**
 * A workbook in the habits of other writers: `x:` prefixes everywhere, the sheet found through an
 * absolute target, a second sheet ahead of it in the file, rich text with phonetic runs, inline
 * strings, cells without references, an ISO date cell, and the 1904 date system.
 */
export function otherWriterXlsx(descriptors: boolean): Uint8Array {
  return handMadeXlsx({
    descriptors,
    workbook:
      `<?xml version="1.0"?><x:workbook xmlns:x="${NS}" xmlns:rel="${RNS}"><x:workbookPr date1904="true"/>` +
      '<x:sheets><x:sheet name="Список" sheetId="7" rel:id="rIdB"/><x:sheet name="Прочее" sheetId="1" rel:id="rIdA"/></x:sheets></x:workbook>',
    rels:
      '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rIdA" Type="ws" Target="worksheets/sheet1.xml"/>' +
      '<Relationship Id="rIdB" Type="ws" Target="/xl/worksheets/list.xml"/></Relationships>',
    shared:
      `<?xml version="1.0"?><x:sst xmlns:x="${NS}"><x:si><x:r><x:t>Ф</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>ИО</x:t></x:r>` +
      '<x:rPh sb="0" eb="1"><x:t>ふりがな</x:t></x:rPh></x:si><x:si><x:t xml:space="preserve">Петрова Анна </x:t></x:si></x:sst>',
    sheets: {
      'xl/worksheets/sheet1.xml': `<?xml version="1.0"?><x:worksheet xmlns:x="${NS}"><x:sheetData><x:row><x:c t="inlineStr"><x:is><x:t>не тот лист</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>`,
      'xl/worksheets/list.xml':
        `<?xml version="1.0"?><x:worksheet xmlns:x="${NS}"><x:sheetData>` +
        // Header: the name title from shared rich text, the rest inline, no cell references.
        '<x:row><x:c t="inlineStr"><x:is><x:t>Пол</x:t></x:is></x:c><x:c t="s"><x:v>0</x:v></x:c>' +
        '<x:c t="inlineStr"><x:is><x:r><x:t>Дата </x:t></x:r><x:r><x:t>рождения</x:t></x:r></x:is></x:c><x:c t="inlineStr"><x:is><x:t>Вес</x:t></x:is></x:c></x:row>' +
        // Serial date in the 1904 system, shared string with trailing space.
        '<x:row><x:c t="inlineStr"><x:is><x:t>ж</x:t></x:is></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c><x:v>39581</x:v></x:c><x:c><x:v>40</x:v></x:c></x:row>' +
        // References with a gap: the weight stays in column D.
        '<x:row><x:c r="A3" t="inlineStr"><x:is><x:t>м</x:t></x:is></x:c><x:c r="B3" t="inlineStr"><x:is><x:t>Сидоров_x0020_Пётр</x:t></x:is></x:c>' +
        '<x:c r="C3" t="d"><x:v>2013-02-01T00:00:00</x:v></x:c><x:c r="D3" t="str"><x:v>св. 50</x:v></x:c></x:row>' +
        '</x:sheetData></x:worksheet>',
    },
  });
}

