// The addresses and links of the connection screen.
import { describe, expect, it } from 'vitest';
import { effectiveSettingsOf } from '../../engine/settings';
import type { PingInfo } from '../store/types';
import { baseAddress, chosenAddress, preferredAddress, secureBase } from './addresses';
import { infoBoardMats } from './info-boards';
import { publishedAddress } from './published-address';
import { qrSheet } from './qr-sheet';
import { screenLinks } from './screen-links';

const ping = (addrs: string[], sport: number | null = 8443): PingInfo => ({ ok: true, port: 8080, sport, addrs, local: true, t: 0 });

describe('addresses', () => {
  it.each<[string[], string | null, string]>([
    [['192.168.56.1', '192.168.1.20'], null, '192.168.1.20'],
    [['10.0.0.5', '192.168.56.1'], null, '10.0.0.5'],
    [['172.17.0.1', '192.168.0.7', '192.168.1.2'], null, '192.168.0.7'],
    [['192.168.56.1', '192.168.1.20'], '192.168.56.1', '192.168.56.1'],
    // A chosen address the server no longer reports falls back to the preferred one.
    [['192.168.56.1', '192.168.1.20'], '192.168.3.3', '192.168.1.20'],
    [[], '192.168.3.3', ''],
  ])('%j with %j chosen → %j', (addrs, stored, addr) => {
    expect(chosenAddress(addrs, stored)).toBe(addr);
  });

  it('the base address by mode', () => {
    const info = ping(['192.168.56.1', '192.168.1.20']);
    expect(baseAddress({ mode: 'hall', info, stored: null, published: '' })).toBe('http://192.168.1.20:8080/');
    expect(secureBase({ mode: 'hall', info, stored: null, published: '' })).toBe('https://192.168.1.20:8443/');
    expect(secureBase({ mode: 'hall', info: ping(['192.168.1.20'], null), stored: null, published: '' })).toBe('');
    expect(baseAddress({ mode: 'hall', info: ping([]), stored: null, published: '' })).toBe('');
    expect(baseAddress({ mode: 'db', info: null, stored: null, published: 'https://host/app' })).toBe('https://host/app');
    expect(baseAddress({ mode: 'local', info: null, stored: null, published: '' })).toBe('');
    expect(preferredAddress([])).toBe('');
    expect(publishedAddress({ protocol: 'file:', origin: 'null', pathname: '/x.html' })).toBe('');
    expect(publishedAddress({ protocol: 'https:', origin: 'https://h', pathname: '/app/' })).toBe('https://h/app/');
  });
});

describe('screen links', () => {
  const judo = effectiveSettingsOf({ sport: 'judo', tatami: 2, tatamiSet: true }, 'judo');
  const bases = { base: 'http://192.168.1.20:8080/', secure: 'https://192.168.1.20:8443/' };

  it('lists the screens in order; the mat panels go to the secure port, the scoreboards stay plain', () => {
    const links = screenLinks(judo, bases);
    expect(links.map((l) => l.screen)).toEqual([
      'turnir', 'nagrada', 'glavsud', 'vesy', 'tatami-1', 'tablo-1', 'ruk-1', 'tatami-2', 'tablo-2', 'ruk-2', 'uchtablo', 'info',
    ]);
    const by = Object.fromEntries(links.map((l) => [l.screen, l]));
    expect(by['tatami-1']).toMatchObject({ title: 'Пульт татами 1', hint: 'Судья-секретарь татами 1', secure: true, url: 'https://192.168.1.20:8443/#tatami-1' });
    expect(by['tablo-1']).toMatchObject({ title: 'Табло татами 1', hint: 'Экран или телевизор у татами 1', secure: false, url: 'http://192.168.1.20:8080/#tablo-1' });
    expect(by['ruk-2']).toMatchObject({ title: 'Пульт руководителя татами 2', hint: '' });
    expect(by.info!.hint).toBe('Общий экран зала: схватки на всех татами и результаты');
    expect(screenLinks(judo, { base: bases.base, secure: '' })[4]!.url).toBe('http://192.168.1.20:8080/#tatami-1');
    expect(screenLinks(judo, { base: '', secure: '' }).every((l) => l.url === '')).toBe(true);
  });

  it('speaks of carpets in sambo and games, and gives each information board its mats', () => {
    const sambo = effectiveSettingsOf({ sport: 'sambo', tatami: 5, tatamiSet: true, infoN: 2 }, 'sambo');
    const by = Object.fromEntries(screenLinks(sambo, bases).map((l) => [l.screen, l]));
    expect(by.glavsud!.hint).toBe('Все ковры сразу: текущие схватки, судьи, записки, протоколы и итоги');
    expect(by['tatami-3']!.title).toBe('Пульт ковра 3');
    expect(by['tablo-3']!.hint).toBe('Экран или телевизор у ковра 3');
    expect(by['info-1']).toMatchObject({ title: 'Инфотабло 1', hint: 'Экран зала: ковры 1–3 и результаты', url: `${bases.base}#info-1` });
    expect(by['info-2']!.hint).toBe('Экран зала: ковры 4–5 и результаты');
    expect(by.info).toBeUndefined();
  });

  it.each<[number, number, number[] | undefined, number[][]]>([
    [5, 2, undefined, [[1, 2, 3], [4, 5]]],
    [5, 2, [1, 1], [[1], [2, 3, 4, 5]]],
    [3, 2, [2, 2], [[1, 2], [3]]],
    [4, 3, [2, 0, 1], [[1, 2], [3], [4]]],
    [6, 3, [1, 2, 3, 9], [[1], [2, 3], [4, 5, 6]]],
  ])('%i mats on %i boards cut %j', (tatami, infoN, infoCut, mats) => {
    expect(infoBoardMats({ tatami, infoN, infoCut })).toEqual(mats);
  });
});

describe('QR sheet', () => {
  it('has the sections, a cell per screen with its code and open button, and the secure note by sport', () => {
    const s = effectiveSettingsOf({ sport: 'judo', tatami: 2, tatamiSet: true }, 'judo');
    const links = screenLinks(s, { base: 'http://192.168.1.20:8080/', secure: 'https://192.168.1.20:8443/' });
    const html = qrSheet({ heading: 'Кубок <города>', links, sport: 'judo', secure: true, qr: (t) => `<svg data-t="${t}"></svg>` });
    expect(html).toContain('<title>Кубок &lt;города&gt;: подключение устройств</title>');
    expect(html).toContain('<h2>Пульты и экраны</h2>');
    expect(html).toContain('<h2>Татами</h2>');
    expect(html).toContain('Пульты татами открываются по защищённому адресу (https)');
    expect(html.match(/<div class="cell">/g)).toHaveLength(links.length);
    expect(html.match(/Открыть табло ▸/g)).toHaveLength(4);
    expect(html).toContain('<svg data-t="https://192.168.1.20:8443/#tatami-2">');
    expect(html).toContain('@media print{.open,.print{display:none}');
    const plain = qrSheet({ heading: 'x', links, sport: 'sambo', secure: false, qr: () => '' });
    expect(plain).toContain('<h2>Ковры</h2>');
    expect(plain).not.toContain('защищённому');
  });
});
