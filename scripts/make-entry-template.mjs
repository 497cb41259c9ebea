#!/usr/bin/env node
// Builds the entry-form template shablon-zayavki.xlsx: the sheet "Заявка" that the roster import
// reads as it is, and the sheet "Как заполнять" explaining every column.
//
//   node scripts/make-entry-template.mjs [OUT]      (default build/client/shablon-zayavki.xlsx)
//
// client/build.mjs calls makeEntryTemplate() so that every build carries the file and the page.
/* global process, console, TextDecoder, TextEncoder */
import ExcelJS from 'exceljs';
import { unzipSync, zipSync } from 'fflate';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const NOTE =
  'Заполняйте строки ниже заголовков — столбцы как в выгрузке заявок из системы (можно вставить выгрузку целиком). ' +
  'Синие столбцы обязательны, серые можно оставить пустыми. «Вес» — заявленная весовая категория (46, 71+). ' +
  'Образец в серой строке программа не загружает.';

/** Column: header, width, required, explanation, the sample value. */
const COLUMNS = [
  ['#', 5, false, 'Номер строки, ставится сам.', null],
  ['Пол', 11, true, 'мужской, женский или Mix (смешанная категория). Подойдут и м, ж, юноши, девушки, мальчики, девочки.', 'мужской'],
  [
    'Весовая категория', 34, false,
    'Дисциплина и группа, как в выгрузке из системы заявок. Программа её не использует: группа определяется по дате рождения.',
    'Спортивное самбо/Подростки ст., мальчики',
  ],
  ['ФИО', 34, true, 'Фамилия, имя, отчество.', 'Образцов Пётр Иванович'],
  ['ИАС ID', 11, false, 'Номер спортсмена в ИАС, если есть.', 1234567],
  ['Дата рождения', 14, true, 'Полная дата ДД.ММ.ГГГГ. По году рождения спортсмен попадает в возрастную группу.', new Date(Date.UTC(2012, 4, 14))],
  ['Спортивное звание', 11, false, 'Разряд или звание: БР, 3ю, 2ю, 1ю, 3р, 2р, 1р, КМС, МС.', '1ю'],
  ['Вес', 8, false, 'Заявленная весовая категория: 46, 71+, до 46 кг, св. 71. Для жеребьёвки считается вес на взвешивании.', '46'],
  ['Клуб', 30, false, 'Клуб, школа или команда. По этому столбцу считается командный зачёт и разводятся одноклубники.', 'СШ №1'],
  ['Округ', 9, false, 'Округ (АО), если есть.', 'ЮАО'],
  ['Регион', 13, false, 'Регион. Вместе с округом показывается у спортсмена.', 'Москва'],
  ['Тренер', 26, false, 'Фамилии и инициалы тренеров.', 'Тренеров С. С.'],
];

const CLOSING =
  'Как загрузить: вкладка «Участники», кнопка «Выбрать файл Excel или CSV». Программа читает первый лист и находит столбцы по заголовкам. ' +
  'Подходит и CSV-выгрузка заявок из системы (разделитель «;») — её можно загрузить как есть.';

const FIRST_ROW = 4;
const LAST_ROW = 1003;
const BLUE = 'FFBDD7EE';
const GREY = 'FFE7E6E6';
const fill = (argb) => ({ type: 'pattern', pattern: 'solid', fgColor: { argb } });
const thin = { style: 'thin', color: { argb: 'FFA6A6A6' } };
const border = { top: thin, left: thin, bottom: thin, right: thin };

function entrySheet(wb) {
  const ws = wb.addWorksheet('Заявка', {
    views: [{ state: 'frozen', ySplit: 3, topLeftCell: 'A4', activeCell: 'B4' }],
    pageSetup: { orientation: 'landscape', paperSize: 9, fitToPage: true, fitToWidth: 1, fitToHeight: 0, printTitlesRow: '3:3', printArea: 'A1:L43' },
  });
  ws.columns = COLUMNS.map(([, width]) => ({ width }));

  ws.mergeCells('A1:L1');
  const note = ws.getCell('A1');
  note.value = NOTE;
  note.alignment = { wrapText: true, vertical: 'middle' };
  note.font = { italic: true };
  ws.getRow(1).height = 48;

  const sample = ws.getRow(2);
  COLUMNS.forEach(([, , , , value], i) => {
    const c = sample.getCell(i + 1);
    c.value = value;
    c.fill = fill(GREY);
    c.font = { color: { argb: 'FF595959' } };
    c.border = border;
  });
  sample.getCell(6).numFmt = 'dd.mm.yyyy';

  const head = ws.getRow(3);
  COLUMNS.forEach(([title, , required], i) => {
    const c = head.getCell(i + 1);
    c.value = title;
    c.font = { bold: true };
    c.fill = fill(required ? BLUE : GREY);
    c.alignment = { wrapText: true, vertical: 'middle', horizontal: 'center' };
    c.border = border;
  });
  head.height = 30;

  for (let r = FIRST_ROW; r <= LAST_ROW; r++) {
    ws.getCell(`A${r}`).value = { formula: `IF(D${r}="","",ROW()-3)` };
    ws.getCell(`F${r}`).numFmt = 'dd.mm.yyyy';
  }

  ws.dataValidations.add(`F${FIRST_ROW}:F${LAST_ROW}`, {
    type: 'date',
    operator: 'between',
    allowBlank: true,
    showErrorMessage: true,
    errorStyle: 'warning',
    errorTitle: 'Дата рождения',
    error: 'Укажите дату в виде ДД.ММ.ГГГГ, например 14.05.2012.',
    // The upper bound becomes TODAY() after writing (see below).
    formulae: [new Date(Date.UTC(1920, 0, 1)), new Date(Date.UTC(2099, 11, 31))],
  });
  ws.dataValidations.add(`B${FIRST_ROW}:B${LAST_ROW}`, {
    type: 'list',
    allowBlank: true,
    showErrorMessage: true,
    errorStyle: 'warning',
    errorTitle: 'Пол',
    error: 'Укажите мужской, женский или Mix. Подойдут и м, ж, юноши, девушки, мальчики, девочки.',
    formulae: ['"мужской,женский,Mix"'],
  });
  ws.dataValidations.add(`G${FIRST_ROW}:G${LAST_ROW}`, {
    type: 'list',
    allowBlank: true,
    showErrorMessage: false,
    formulae: ['"БР,3ю,2ю,1ю,3р,2р,1р,КМС,МС,МСМК,ЗМС"'],
  });
  return ws;
}

function helpSheet(wb) {
  const ws = wb.addWorksheet('Как заполнять');
  ws.columns = [{ width: 20 }, { width: 13 }, { width: 80 }, { width: 40 }];
  const head = ws.addRow(['Столбец', 'Обязательно', 'Как заполнять', 'Пример']);
  head.font = { bold: true };
  head.eachCell((c) => {
    c.fill = fill(GREY);
    c.border = border;
  });
  for (const [title, , required, how, sample] of COLUMNS) {
    const shown = sample instanceof Date ? '14.05.2012' : title === '#' ? '1, 2, 3 …' : String(sample);
    const row = ws.addRow([title, required ? 'да' : 'нет', how, shown]);
    row.alignment = { wrapText: true, vertical: 'top' };
    row.eachCell((c) => {
      c.border = border;
    });
    if (required) row.getCell(1).fill = fill(BLUE);
  }
  ws.addRow([]);
  const closing = ws.addRow([CLOSING]);
  ws.mergeCells(`A${closing.number}:D${closing.number}`);
  closing.getCell(1).alignment = { wrapText: true, vertical: 'top' };
  closing.height = 45;
  return ws;
}

/** The template's bytes. */
export async function makeEntryTemplate() {
  const wb = new ExcelJS.Workbook();
  wb.creator = 'Кварелт соревнований';
  // Fixed dates keep the file the same from build to build.
  wb.created = new Date(Date.UTC(2026, 0, 1));
  wb.modified = wb.created;
  entrySheet(wb);
  helpSheet(wb);
  const bytes = new Uint8Array(await wb.xlsx.writeBuffer());
  return finish(bytes);
}

/**
 * What ExcelJS cannot say itself: "today" as the upper bound of the date check (it writes date
 * bounds as fixed numbers), a 9-character column (it drops widths equal to its default), and a
 * fully absolute print area.
 */
function finish(bytes) {
  const files = unzipSync(bytes);
  const edit = (name, fn) => {
    if (!files[name]) throw new Error(`template: ${name} is missing`);
    const xml = new TextDecoder().decode(files[name]);
    const fixed = fn(xml);
    if (fixed === xml) throw new Error(`template: nothing to change in ${name}`);
    files[name] = new TextEncoder().encode(fixed);
  };
  edit('xl/worksheets/sheet1.xml', (xml) =>
    xml
      .replace(/(<dataValidation type="date"[^>]*>\s*<formula1>[^<]*<\/formula1>\s*<formula2>)[^<]*(<\/formula2>)/, '$1TODAY()$2')
      .replace(/<cols>[\s\S]*?<\/cols>/, () => {
        const cols = COLUMNS.map(([, width], i) => `<col min="${i + 1}" max="${i + 1}" width="${width}" customWidth="1"/>`);
        return `<cols>${cols.join('')}</cols>`;
      }),
  );
  edit('xl/workbook.xml', (xml) => xml.replace(/(_xlnm\.Print_Area"[^>]*>[^<]*!)[^<]*</, '$1$$A$$1:$$L$$43<'));
  const entries = {};
  for (const [n, data] of Object.entries(files)) entries[n] = [data, { level: 9, mtime: new Date(Date.UTC(2026, 0, 1)) }];
  return zipSync(entries);
}

function writeAtomic(file, bytes) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const tmp = `${file}.${process.pid}.${Date.now()}.tmp`;
  fs.writeFileSync(tmp, bytes);
  fs.renameSync(tmp, file);
}

/** Writes the template to a file and returns its bytes. */
export async function writeEntryTemplate(file) {
  const bytes = await makeEntryTemplate();
  writeAtomic(file, bytes);
  return bytes;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const out = path.resolve(process.argv[2] ?? path.join(root, 'build/client/shablon-zayavki.xlsx'));
  writeEntryTemplate(out).then(
    (b) => console.log(`template: ${path.relative(process.cwd(), out)} ${(b.length / 1024).toFixed(1)} KiB`),
    (e) => {
      console.error(`template: ${e.stack || e}`);
      process.exit(1);
    },
  );
}
