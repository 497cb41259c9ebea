// The screen kit: markup escaped by default, route records and the address fragment, screen state.
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import { definePlannedRoutes, placeholderScreen } from '../shell/planned-routes';
import { withGlyphs } from './glyphs';
import { attrs, escapeHtml, html, join, options, raw } from './html';
import { defineRoute, fragmentFor, parseFragment, routeTitle, routesWhere, titledRoutes } from './routes';
import { defineSlice } from './slices';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
  // Stand-ins of the records that features define (the mat panel's title follows the sport).
  defineRoute({ id: 'tatami', title: (s) => engine.sportWords(s.sport, s.disc).panel, nav: 60, mat: true, display: true, want: true });
  definePlannedRoutes();
  // The information board and the head judge's screen, as their feature records them.
  defineRoute({ id: 'info', title: 'Инфотабло', nav: 100, board: true, full: true, display: true, live: 'always', alwaysRender: true, want: true });
  defineRoute({ id: 'glavsud', title: 'Главный судья', nav: 80, headJudge: true, alwaysRender: true, want: true, fullscreen: 'mode' });
  // The mat's display screens, as their feature records them.
  defineRoute({ id: 'tablo', mat: true, full: true, display: true, live: 'always', want: true });
  defineRoute({ id: 'ruk', mat: true, display: true });
  defineRoute({ id: 'uchtablo', full: true, display: true, want: true });
  defineRoute({ id: 'turnir', title: 'Турнир', nav: 10, want: 'full' });
  defineRoute({ id: 'uchastniki', title: 'Участники', nav: 30 });
  // The draw screen's record as its feature defines it (the feature itself is not loaded here).
  defineRoute({ id: 'setki', title: (s) => (s.mode === 'kom' ? 'Жеребьёвка и командные встречи' : 'Жеребьёвка и протоколы'), nav: 50, headJudge: true });
  defineRoute({ id: 'vesy', name: 'Взвешивание — пульт', want: true, live: 'typing' });
  defineRoute({ id: 'pechat', title: 'Печать', nav: 140, headJudge: true });
  defineRoute({ id: 'itogi', title: 'Итоги', nav: 110, headJudge: true, award: true });
  defineRoute({ id: 'sayt', title: 'Отправка на сайт', nav: 130, headJudge: true });
  defineRoute({ id: 'istoriya', title: 'История', nav: 160 });
  defineRoute({ id: 'otchet', title: 'Отчёт', nav: 120, headJudge: true });
  // The judges' panel and the award group as their features define them.
  defineRoute({ id: 'sudi', title: 'Судьи', nav: 20, headJudge: true });
  defineRoute({ id: 'nagrada', title: 'Награждение', nav: 90, award: true, want: true, fullscreen: 'mode' });
});

describe('markup', () => {
  it('a screen interpolating a script renders it as text', () => {
    const name = '<img src=x onerror=alert(1)>';
    const screen = (n: string) => html`<td class="name" title="${n}">${n}</td>`;
    expect(screen(name).text).toBe(
      '<td class="name" title="&lt;img src=x onerror=alert(1)&gt;">&lt;img src=x onerror=alert(1)&gt;</td>',
    );
    // Also through lists, attributes and options: nothing reaches the page unescaped.
    expect(join([name, html`<b>${name}</b>`]).text).not.toMatch(/<img/);
    expect(attrs({ 'data-id': `"${name}`, checked: true, hidden: false }).text).toBe(
      ' data-id="&quot;&lt;img src=x onerror=alert(1)&gt;" checked',
    );
    expect(options([[`a"b`, name]], `a"b`).text).toBe('<option value="a&quot;b" selected>&lt;img src=x onerror=alert(1)&gt;</option>');
    expect(() => attrs({ 'onclick="x"': 1 })).toThrow();
  });

  it('takes markup only from templates and raw(); null, undefined and false give nothing', () => {
    const inner = html`<i>${'&'}</i>`;
    expect(html`<p>${inner}${null}${undefined}${false}${0}${[raw('<br>'), 'x<']}</p>`.text).toBe('<p><i>&amp;</i>0<br>x&lt;</p>');
    expect(escapeHtml(`<a href="x">'&'</a>`)).toBe('&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;');
    expect(escapeHtml(null)).toBe('');
  });

  it('puts each symbol the fonts may lack into an element of its own, the rest escaped', () => {
    expect(withGlyphs('🖶 Печать <b>').text).toBe('<span class="glyph glyph-print" aria-hidden="true">🖶</span> Печать &lt;b&gt;');
    expect(withGlyphs('⛶ На весь экран').text).toMatch(/^<span class="glyph glyph-full" aria-hidden="true">⛶<\/span> На/);
    expect(withGlyphs('Свернуть').text).toBe('Свернуть');
  });
});

describe('route records', () => {
  it('a second record of one id throws', () => {
    expect(() => defineRoute({ id: 'uchastniki' })).toThrow(/defined twice/);
    expect(() => defineRoute({ id: 'tablo' })).toThrow(/defined twice/);
  });

  it('give the navigation in order, the titles and the route sets', () => {
    expect(titledRoutes().slice(0, 4)).toEqual(['turnir', 'sudi', 'uchastniki', 'setki']);
    const s = engine.effectiveSettingsOf({ mode: 'kom', sport: 'sambo' }, null);
    expect(routeTitle('setki', s)).toBe('Жеребьёвка и командные встречи');
    expect(routeTitle('tatami', s)).toBe('Пульт ковра');
    expect(routesWhere((r) => !!r.mat)).toEqual(['tatami', 'tablo', 'ruk']);
    expect(routesWhere((r) => !!r.full)).toEqual(['info', 'tablo', 'uchtablo']);
    expect(routesWhere((r) => !!r.headJudge).sort()).toEqual(['glavsud', 'itogi', 'otchet', 'pechat', 'sayt', 'setki', 'sudi']);
  });

  it.each([
    ['#tatami-3', { route: 'tatami', tat: 3, want: 'tatami-3' }],
    ['#tablo-2', { route: 'tablo', tat: 2, want: 'tablo-2' }],
    ['#ruk-1', { route: 'ruk', tat: 1 }],
    ['#info-7', { route: 'info', infoBoard: 4, want: 'info' }],
    ['#info', { route: 'info', infoBoard: 1, want: 'info' }],
    ['#turnir', { route: 'turnir', want: 'full' }],
    ['#vesy', { route: 'vesy', want: 'vesy' }],
    ['#uchastniki', { route: 'uchastniki' }],
    ['#nonsense', null],
    ['#tatami-0', null],
    ['#uchastniki-2', null],
    ['', null],
  ])('fragment %s', (hash, expected) => {
    expect(parseFragment(hash)).toEqual(expected);
  });

  it('a route without a screen of its own shows the placeholder card with its name', () => {
    defineRoute({ id: 'proba', name: 'Проба' });
    const ctx = { ui: { route: 'proba' }, settings: engine.effectiveSettingsOf({}, null) } as unknown as Parameters<typeof placeholderScreen>[0];
    expect(placeholderScreen(ctx).toString()).toContain('data-placeholder="proba"><h2>Проба</h2><p>Этот раздел ещё не входит в эту сборку программы.</p>');
  });

  it('mirrors mat routes with their mat and boards with their number', () => {
    expect(fragmentFor('tablo', 4)).toBe('#tablo-4');
    expect(fragmentFor('setki', 4)).toBe('#setki');
    expect(fragmentFor('info', 1, 3)).toBe('#info-3');
  });
});

describe('screen state', () => {
  it('is typed per feature, changed by actions, and defined once', () => {
    const form = defineSlice('testForm', () => ({ name: '', ticked: new Set<string>() }));
    form.set({ name: 'Иванов' });
    form.get().ticked.add('a1');
    expect(form.get()).toEqual({ name: 'Иванов', ticked: new Set(['a1']) });
    form.reset();
    expect(form.get().name).toBe('');
    expect(() => defineSlice('testForm', () => ({}))).toThrow(/twice/);
  });
});
