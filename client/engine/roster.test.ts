import { describe, expect, it } from 'vitest';
import { presetAges } from './presets';
import { decodeText, mapHeader, parseDelimited, parseRoster, readTableFile, recogniseColumns, rosterFromFile, serialToDate } from './roster';
import { cp1251 } from '../../tests/support/cp1251';

const YEAR = 2026;
const settings = { ages: presetAges('judo', YEAR) };
const parse = (text: string) => parseRoster(text, settings, YEAR);

const utf8 = (t: string): Uint8Array => new TextEncoder().encode(t);
const withBom = (t: string): Uint8Array => new Uint8Array([0xef, 0xbb, 0xbf, ...utf8(t)]);

describe('parseRoster layouts', () => {
  it.each([
    ['sex first, every column', 'м;60;Иванов Иван Иванович;15.03.2012;1 юн.;СШ №1;Петров П. П.;123;Москва',
      { g: 'm', decl: '60', name: 'Иванов Иван Иванович', dob: '2012-03-15', by: 2012, rank: '1 юн.', club: 'СШ №1', coach: 'Петров П. П.', ias: '123', region: 'Москва', age: 'u15' }],
    ['sex first, weight left out', 'м;Иванов Иван;15.03.2010', { g: 'm', decl: '', name: 'Иванов Иван', dob: '2010-03-15' }],
    ['a year in place of the date', 'ж;40;Петрова Анна;2011', { g: 'f', decl: '40', dob: '', by: 2011 }],
    ['a year with the weight left out', 'Mix\tСидоров Пётр\t2018\tб/р', { g: 'x', decl: '', by: 2018, rank: 'б/р' }],
    ['weight first', '46;Иванов Иван;СШ №1;КМС;01.02.2012;Петров;555;юноши',
      { decl: '46', name: 'Иванов Иван', club: 'СШ №1', rank: 'КМС', dob: '2012-02-01', coach: 'Петров', ias: '555', g: 'm', region: '' }],
    ['weight first without the weight', 'Иванов Иван,СШ №1,КМС,01.02.2012,Петров,555,девушки', { decl: '', name: 'Иванов Иван', g: 'f', dob: '2012-02-01' }],
    ['quoted cells', '"ж";"св. 57";" Петрова  Анна ";"2012-5-1"', { decl: '57+', name: 'Петрова Анна', dob: '2012-05-01' }],
  ])('%s', (_n, line, expected) => {
    const r = parse(line);
    expect(r.errors).toEqual([]);
    expect(r.rows).toHaveLength(1);
    expect(r.rows[0]).toMatchObject({ level: '', kg: null, ...expected });
  });

  it('skips a header line and blank lines, numbers lines among the others and names what is missing', () => {
    const r = parse('Пол;Вес;ФИО;Дата рождения\r\n\r\nм;60;Иванов Иван;15.03.2012\n  \nм;60;;2012\nх;;Без Даты;\nzz;60;Петров Пётр;01.01.2012\n');
    expect(r.rows.map((x) => x.name)).toEqual(['Иванов Иван']);
    expect(r.errors).toEqual([
      'Строка 3 (без имени): проверьте ФИО',
      'Строка 4 (Без Даты): проверьте дата рождения ДД.ММ.ГГГГ или год рождения',
      'Строка 5 (zz): проверьте пол (м, ж или Mix)',
    ]);
  });

  it('a birth year that fits no group is loaded without a group', () => {
    expect(parse('м;60;Старый Пётр;1950').rows[0]).toMatchObject({ by: 1950, age: 'sen' });
    expect(parse('м;;Малыш Пётр;2025').rows[0]).toMatchObject({ by: 2025, age: null });
  });
});

describe('delimited text files', () => {
  const csv = '#;Пол;Весовая категория;ФИО;Дата рождения;Вес\r\n1;мужской;"Дзюдо; юноши";"Иванов ""Ваня"" Иван";14.05.2012;46\r\n2;женский;Дзюдо;Петрова Анна;01.02.2013;св. 44';

  it.each([
    ['UTF-8', utf8(csv)],
    ['UTF-8 with a byte-order mark', withBom(csv)],
    ['Windows-1251', cp1251(csv)],
  ])('%s decodes to the same text', (_n, bytes) => {
    expect(decodeText(bytes)).toBe(csv);
  });

  it('quotes hold delimiters, doubled quotes and line breaks; a last record without a line end is kept', () => {
    expect(parseDelimited('a;"b;c";"d ""e"""\r"f\ng";h\n\nlast;x')).toEqual([['a', 'b;c', 'd "e"'], ['f\ng', 'h'], [''], ['last', 'x']]);
    expect(parseDelimited('a\tb;c\n1\t2;3')).toEqual([['a', 'b;c'], ['1', '2;3']]);
    expect(parseDelimited('\n\na,b\n')).toEqual([[''], [''], ['a', 'b']]);
  });

  it.each([
    ['semicolons, Windows-1251', 'zayavka.csv', cp1251(csv)],
    ['semicolons, UTF-8 with BOM', 'zayavka.csv', withBom(csv)],
    ['tabs', 'spisok.txt', utf8(csv.replace(/;/g, '\t').replace('"Дзюдо\t юноши"', 'Дзюдо'))],
  ])('an export of the registration system (%s) loads through its header', (_n, name, bytes) => {
    const r = rosterFromFile(name, bytes, settings, YEAR);
    expect(r.ok).toBe(true);
    if (!r.ok) return;
    expect(r.errors).toEqual([]);
    expect(r.rows.map((x) => [x.name, x.g, x.dob, x.decl])).toEqual([
      ['Иванов "Ваня" Иван', 'm', '2012-05-14', '46'],
      ['Петрова Анна', 'f', '2013-02-01', '44+'],
    ]);
  });

  it('an .xls file is refused whatever it holds; broken workbooks are unreadable', () => {
    expect(readTableFile('old.XLS', utf8('Пол;ФИО'))).toEqual({ ok: false, reason: 'xls' });
    expect(readTableFile('broken.xlsx', utf8('not a zip at all, just text'))).toEqual({ ok: false, reason: 'unreadable' });
  });
});

describe('recognising columns', () => {
  it.each([
    ['the exact "Вес" wins over "Весовая категория"', ['#', 'Пол', 'Весовая категория', 'ФИО', 'Дата рождения', 'Вес, кг'], { weight: 5, sex: 1, name: 3, dob: 4 }],
    ['"Весовая категория" alone is the weight', ['ФИО', 'Весовая категория', 'Год рождения'], { weight: 1, name: 0, dob: 2 }],
    ['"Полных лет" and "Полное ФИО" are no sex column', ['Полное ФИО', 'Полных лет', 'Дата рождения', 'Пол (м/ж)'], { sex: 3, name: 0, dob: 2 }],
    ['"Вид спорта" is no sex column', ['Вид спорта', 'ФИО', 'Дата рождения'], { name: 1, dob: 2 }],
    ['other titles', ['Фамилия Имя', 'Дата рожд.', 'Спортивное звание', 'Спортивная школа', 'Тренеры', '№ ИАС', 'Субъект РФ', 'Федеральный округ'],
      { name: 0, dob: 1, rank: 2, club: 3, coach: 4, ias: 5, region: 6, district: 7 }],
    ['glued titles still match anywhere', ['ДатаРождения', 'ФИОспортсмена'], { dob: 0, name: 1 }],
  ])('%s', (_n, header, expected) => {
    const m = mapHeader(header);
    expect(m).toEqual(expected);
  });

  it('a header row below notes and samples: earlier rows are ignored, region and district joined', () => {
    const rec = recogniseColumns([
      ['Заполняйте строки ниже'],
      ['', 'мужской', 'Образец', 'Образцов Пётр', '1', '41043', '', '46'],
      ['#', 'Пол', 'Весовая категория', 'ФИО', 'ИАС ID', 'Дата рождения', 'Спортивное звание', 'Вес', 'Клуб', 'Округ', 'Регион', 'Тренер'],
      ['1', 'м', 'Дзюдо', 'Иванов\tИван\nИванович', '77', '41043', '1ю', '46', 'СШ №1', 'ЮАО', 'Москва', 'Петров П.'],
      ['2', '', '', '', '', '', '', '', '', '', '', ''],
      ['3', 'ж', '', 'Петрова Анна', '', '14.05.2012', '', '', '', '', 'Тула', ''],
    ]);
    expect(rec.header).toBe(true);
    expect(rec.text.split('\n')).toEqual([
      'м\t46\tИванов Иван Иванович\t14.05.2012\t1ю\tСШ №1\tПетров П.\t77\tМосква, ЮАО',
      'ж\t\tПетрова Анна\t14.05.2012\t\t\t\t\tТула',
    ]);
  });

  it('without a header the rows keep their order and serial dates become dates', () => {
    const rec = recogniseColumns([
      ['м', '60', 'Иванов Иван', '41043'],
      ['ж', 'Петрова Анна', '41043.75'],
      ['46', 'Сидоров Пётр', 'СШ', 'КМС', '41075', 'Петров', '', 'м'],
      ['одна ячейка'],
    ]);
    expect(rec).toEqual({
      header: false,
      text: 'м\t60\tИванов Иван\t14.05.2012\nж\tПетрова Анна\t14.05.2012\n46\tСидоров Пётр\tСШ\tКМС\t15.06.2012\tПетров\t\tм',
    });
    expect(parse(rec.text).rows.map((r) => r.dob)).toEqual(['2012-05-14', '2012-05-14', '2012-06-15']);
  });

  it('a header file without a sex column names the missing sex, not a wrong layout', () => {
    const rec = recogniseColumns([['ФИО', 'Дата рождения', 'Вес'], ['Иванов Иван', '14.05.2012', '60']]);
    const r = parseRoster(rec.text, settings, YEAR, rec.header);
    expect(r.errors).toEqual(['Строка 1 (Иванов Иван): проверьте пол (м, ж или Mix)']);
  });

  it.each([
    ['41043', false, '14.05.2012'],
    ['39581', true, '14.05.2012'],
    ['41043.5', false, '14.05.2012'],
    ['2012', false, '2012'],
    ['2999', false, '2999'],
    ['2012-05-14 00:00:00', false, '2012-05-14'],
    ['14.05.2012', false, '14.05.2012'],
  ])('serialToDate(%j, 1904: %j) = %j', (cell, d1904, expected) => {
    expect(serialToDate(cell, d1904)).toBe(expected);
  });
});
