// Which screen a device shows, and which navigation its header offers, by its grant.
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import { defineRoute } from '../kit/routes';
import { definePlannedRoutes } from '../shell/planned-routes';
import type { GrantDoc } from '../../model/documents';
import type { AccessFacts } from './access-rules';
import { forceScreen, navByRole, type WindowRoute } from './screen-forcing';

// The route sets (head-judge screens, award screens) come from the route records.
beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
  definePlannedRoutes();
  // Features' own records, as their installs define them.
  defineRoute({ id: 'setki', nav: 50, headJudge: true });
  defineRoute({ id: 'pechat', title: 'Печать', nav: 140, headJudge: true });
  // The mat's display screens, as their feature records them.
  defineRoute({ id: 'tablo', mat: true, full: true, display: true, live: 'always', want: true });
  defineRoute({ id: 'ruk', mat: true, display: true });
  defineRoute({ id: 'uchtablo', full: true, display: true, want: true });
  defineRoute({ id: 'itogi', title: 'Итоги', nav: 110, headJudge: true, award: true });
  defineRoute({ id: 'sayt', title: 'Отправка на сайт', nav: 130, headJudge: true });
  defineRoute({ id: 'istoriya', title: 'История', nav: 160 });
  defineRoute({ id: 'otchet', title: 'Отчёт', nav: 120, headJudge: true });
  defineRoute({ id: 'sudi', title: 'Судьи', nav: 20, headJudge: true });
  defineRoute({ id: 'info', title: 'Инфотабло', nav: 100, board: true, full: true, display: true, live: 'always', alwaysRender: true, want: true });
  defineRoute({ id: 'glavsud', title: 'Главный судья', nav: 80, headJudge: true, alwaysRender: true, want: true, fullscreen: 'mode' });
  defineRoute({ id: 'nagrada', title: 'Награждение', nav: 90, award: true, want: true, fullscreen: 'mode' });
});

const ME = 'dme';
function facts(grant: GrantDoc | null, want = ''): AccessFacts {
  return { mode: 'db', local: false, settings: { adminId: 'dmain' }, grants: grant ? { [ME]: grant } : {}, deviceId: ME, want };
}
const at = (route: string, infoBoard = 1, infoN = 1): WindowRoute => ({ route, infoBoard, infoN });

describe('screen forcing', () => {
  it('without a grant: the waiting screen, except the public athletes board', () => {
    expect(forceScreen(facts(null, 'tablo-2'), at('tablo'))).toBe('wait');
    expect(forceScreen(facts({ role: 'full', revoked: true }, 'full'), at('turnir'))).toBe('wait');
    expect(forceScreen(facts(null, 'uchtablo'), at('uchtablo'))).toEqual({ route: 'uchtablo' });
  });

  it.each<[GrantDoc, string, WindowRoute, ReturnType<typeof forceScreen>]>([
    [{ role: 'tablo-2' }, 'tablo-2', at('tablo'), { route: 'tablo', tat: 2 }],
    [{ role: 'tatami-1' }, 'tablo-3', at('tablo'), { route: 'tablo', tat: 3 }],
    [{ role: 'tatami-1' }, 'glavsud', at('glavsud'), { route: 'tatami', tat: 1 }],
    [{ role: 'ruk-2' }, '', at('turnir'), { route: 'ruk', tat: 2 }],
    [{ role: 'vesy' }, '', at('uchastniki'), { route: 'vesy' }],
    [{ role: 'uchtablo' }, '', at('turnir'), { route: 'uchtablo' }],
    [{ role: 'info' }, 'info', at('info', 3, 4), { route: 'info', infoBoard: 3 }],
    [{ role: 'info' }, 'info', at('info', 3, 2), { route: 'info', infoBoard: 1 }],
    [{ role: 'info' }, '', at('turnir'), { route: 'info', infoBoard: 1 }],
    [{ role: 'glavsud' }, '', at('itogi'), null],
    [{ role: 'glavsud' }, '', at('tablo'), null],
    [{ role: 'glavsud' }, '', at('uchastniki'), { route: 'glavsud' }],
    [{ role: 'nagrada' }, '', at('itogi'), null],
    [{ role: 'nagrada' }, '', at('setki'), { route: 'nagrada' }],
    [{ role: 'full' }, 'full', at('uchastniki'), null],
    [{ role: 'full' }, 'full', at('svyaz'), { route: 'turnir' }],
    [{ role: 'nonsense' }, '', at('turnir'), 'wait'],
  ])('grant %j, window asks %j on %j', (g, want, w, expected) => {
    expect(forceScreen(facts(g, want), w)).toEqual(expected);
  });

  it('the main computer is never forced', () => {
    expect(forceScreen({ ...facts(null, 'tablo-1'), deviceId: 'dmain' }, at('svyaz'))).toBeNull();
  });
});

describe('navigation by role', () => {
  const all = ['turnir', 'sudi', 'uchastniki', 'setki', 'svyaz', 'glavsud', 'nagrada', 'itogi', 'otchet', 'pechat'];
  it.each<[GrantDoc | null, string[]]>([
    [{ role: 'full' }, all.filter((r) => r !== 'svyaz')],
    [{ role: 'glavsud' }, ['sudi', 'setki', 'glavsud', 'itogi', 'otchet', 'pechat']],
    [{ role: 'nagrada' }, ['nagrada', 'itogi']],
    [{ role: 'tatami-1' }, []],
    [{ role: 'tablo-1' }, []],
  ])('%j', (g, routes) => {
    expect(navByRole(facts(g), all)).toEqual(routes);
  });

  it('the main computer sees every route', () => {
    expect(navByRole({ ...facts(null), deviceId: 'dmain' }, all)).toEqual(all);
  });
});
