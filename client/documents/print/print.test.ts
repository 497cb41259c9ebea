// The document machinery without a browser: names, dates, the header's box, signatures and
// officials, the document text and its policy.
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import { html, type EffectiveSettings } from '../../foundation';
import { categoriesWord } from '../pechat/filters';
import { categoryBoxText, docHeader, officialsBlock, signatureBlock, tournamentDates } from './header';
import { officialName } from './names';
import { setOfficialsSource } from './officials';
import { documentText } from './page';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
});

const settings = (extra: Record<string, unknown> = {}): EffectiveSettings =>
  engine.effectiveSettingsOf({ ...engine.DEFAULT_SETTINGS(2026, 'judo'), ...extra }) as EffectiveSettings;

describe('names', () => {
  it.each([
    ['Иванов Иван Иванович', 'И.И. Иванов'],
    ['  Петрова   Анна  ', 'А. Петрова'],
    ['Сидоров И.И.', 'И.И. Сидоров'],
    ['Сидоров И. И.', 'И.И. Сидоров'],
    ['Сидоров И.', 'И. Сидоров'],
    ['Кузнецов-Лебедев Анна-Мария Петровна', 'А.П. Кузнецов-Лебедев'],
    ['Судья', 'Судья'],
    ['', ''],
  ])('%s → %s', (name, short) => expect(officialName(name)).toBe(short));
});

describe('header', () => {
  it('dates: one day, several days across a month, none', () => {
    expect(tournamentDates({ date: '2026-05-30' })).toBe('30.05.2026');
    expect(tournamentDates({ date: '2026-05-30', days: 2 })).toBe('30.05.2026 – 31.05.2026');
    expect(tournamentDates({ date: '2026-12-31', days: 3 })).toBe('31.12.2026 – 02.01.2027');
    expect(tournamentDates({ date: '' })).toBe('');
  });

  it.each([
    ['2012–2013 г.р., М, до 50 кг', 'М, до 50 кг'],
    ['До 13 лет, Ж, св. 57 кг', 'Ж, св. 57 кг'],
    ['Мужчины и женщины, М, до 60 кг', 'Мужчины и женщины, М, до 60 кг'],
    ['Игра «Перевёртыши»: 2019–2020 г.р., Mix, до 18 кг', 'Игра «Перевёртыши»: Mix, до 18 кг'],
  ])('the box of %s', (text, box) => expect(categoryBoxText(text)).toBe(box));

  it('puts every part in its place, escaped', () => {
    const s = settings({ name: 'Кубок <i>мэра</i>', orgName: 'Федерация & Ко', place: 'Тула', date: '2026-05-30', days: 2 });
    const h = docHeader('Протокол соревнований', 'Татами 1', '2012–2013 г.р., М, до 50 кг · Круговая (2–6 участников)', s).text;
    expect(h).toContain('<div class="doc-org">Федерация &amp; Ко</div>');
    expect(h).toContain('<div class="doc-tname">Кубок &lt;i&gt;мэра&lt;/i&gt;</div>');
    expect(h).toContain('<div class="doc-where">Тула · 30.05.2026 – 31.05.2026</div>');
    expect(h).toContain('<span class="doc-cat">М, до 50 кг</span>');
    expect(h).toContain('<div class="doc-sys">Круговая (2–6 участников)</div><div class="doc-sub">Татами 1</div>');
  });
});

describe('signatures', () => {
  it('rows without a role are left out; a row without a name is an empty line captioned "ф.и.о."', () => {
    const b = signatureBlock([['Главный судья соревнований', ['Иванов Иван Иванович', 'Петров П.П.']], ['', 'Никто'], ['Главный секретарь', null]]).text;
    expect(b).toContain('И.И. Иванов, П.П. Петров');
    expect(b).not.toContain('Никто');
    expect(b).toContain('<span class="doc-sign-cap">ф.и.о.</span>');
  });

  it('officials: the judges\' list over the settings, the deputy only when there is one, a plugged-in reading over both', () => {
    const plain = officialsBlock(settings({ judge: 'Иванов Иван Иванович', secretary: '' })).text;
    expect(plain).toContain('И.И. Иванов');
    expect(plain).not.toContain('Зам. главного судьи');
    expect(plain.match(/ф\.и\.о\./g)).toHaveLength(1);
    const judges = [
      { name: 'Орлов Олег Олегович', role: 'Главный судья соревнований', cat: 'ВК', city: '', org: '' },
      { name: 'Зайцев Захар', role: 'Зам. главного судьи', cat: '', city: '', org: '' },
      { name: 'Лисина Лидия Львовна', role: 'Главный секретарь', cat: '', city: '', org: '' },
    ];
    const listed = officialsBlock(settings({ judge: 'Иванов Иван Иванович', judges })).text;
    expect(listed).toMatch(/Главный судья соревнований.*О\.О\. Орлов.*Зам\. главного судьи.*З\. Зайцев.*Главный секретарь.*Л\.Л\. Лисина/s);
    expect(listed).not.toContain('Иванов');
    setOfficialsSource({ names: (role) => (role === 'Главный секретарь' ? ['Новикова Нина Николаевна'] : null) });
    try {
      expect(officialsBlock(settings({ judges })).text).toContain('Н.Н. Новикова');
    } finally {
      setOfficialsSource({});
    }
  });
});

describe('the document text', () => {
  const doc = { title: 'Шахматки <script>', body: html`<section class="doc-sheet" data-fit="1">${'<img src=x onerror=alert(1)>'}</section>` };

  it('one script under a fresh nonce, the data escaped, the button only where the document prints itself', () => {
    const a = documentText(doc, 'frame', settings(), null);
    const b = documentText(doc, 'frame', settings(), null);
    const nonce = /script-src &#39;nonce-([0-9a-f]{32})&#39;/.exec(a)![1]!;
    expect(a).toContain(`<script nonce="${nonce}">`);
    expect(b).not.toContain(nonce);
    expect(a.match(/<script/g)).toHaveLength(1);
    expect(a).toContain('<title>Шахматки &lt;script&gt;</title>');
    expect(a).toContain('&lt;img src=x onerror=alert(1)&gt;');
    expect(a).toContain('id="docPrint"');
    expect(documentText(doc, 'preview', settings(), null)).not.toContain('id="docPrint"');
    expect(documentText(doc, 'plain', settings(), null)).toContain('<body class="doc plain">');
    expect(documentText({ ...doc, landscape: true }, 'file', settings(), null)).toContain('@page { size: A4 landscape; margin: 8mm 10mm; }');
  });

  it('names the web font only when given one, and lets only its origins in', () => {
    const offline = documentText(doc, 'frame', settings(), null);
    expect(offline).not.toContain('<link');
    expect(offline).toContain('font-src &#39;none&#39;');
    const online = documentText(doc, 'frame', settings(), 'https://fonts.googleapis.com/css2?family=Golos+Text:wght@400;700');
    expect(online).toContain('<link rel="stylesheet" href="https://fonts.googleapis.com/css2?family=Golos+Text:wght@400;700">');
    expect(online).toContain("style-src &#39;unsafe-inline&#39; https://fonts.googleapis.com; font-src https://fonts.gstatic.com");
  });
});

it.each([
  [1, 'категория'], [2, 'категории'], [4, 'категории'], [5, 'категорий'], [11, 'категорий'], [12, 'категорий'],
  [14, 'категорий'], [21, 'категория'], [22, 'категории'], [111, 'категорий'], [0, 'категорий'],
])('%i %s', (n, word) => expect(categoriesWord(n)).toBe(word));
