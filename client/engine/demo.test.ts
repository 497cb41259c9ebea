import { describe, expect, it } from 'vitest';
import { demo, femaleSurname, sampleGenerator } from './demo';
import { weightFor } from './athletes';

const now = new Date('2026-03-10T09:00:00Z');
const fixed = () => 0.5;

describe('sample tournaments', () => {
  it.each([
    ['judo', true, 'u13', 2012, 2014, 100, 30],
    ['sambo', true, 's12', 2012, 2014, 100, 30],
    ['games', true, 'u9', 2018, 2019, 100, 0],
    ['judo', false, 'u9', 2018, 2019, 56, 14],
    ['sambo', false, 's12', 2018, 2019, 56, 14],
    ['games', false, 'u9', 2018, 2019, 56, 0],
  ])('%s (big: %s): group %s born %d–%d, %d athletes, %d girls, all weighed', (sport, big, id, y1, y2, n, girls) => {
    const p = demo({ sport, big, deviceId: 'd1', now, random: fixed });
    expect(p.settings).toMatchObject({ sport, demo: true, adminId: 'd1', date: '2026-03-10', place: 'Спортивный зал', judge: 'Судья Пример', secretary: 'Секретарь Пример' });
    expect(p.settings.ages).toHaveLength(1);
    expect(p.settings.ages![0]).toMatchObject({ id, y1, y2, min: 2026 - y2, max: 2026 - y1, name: `${y1}–${y2} г.р.` });
    expect(p.settings.tatami).toBe(big ? 4 : sport === 'games' ? 2 : 3);
    expect(p.athletes).toHaveLength(n);
    expect(p.athletes.filter((a) => a.g === 'f')).toHaveLength(girls);
    if (sport === 'games') expect(p.athletes.every((a) => a.g === 'x')).toBe(true);
    expect(new Set(p.athletes.map((a) => a.name)).size).toBe(n);
    expect(new Set(p.athletes.map((a) => a.id)).size).toBe(n);
    const [lo, hi] = big && sport !== 'games' ? [24, 85] : [18, 40];
    for (const a of p.athletes) {
      expect(a.by).toBeGreaterThanOrEqual(y1);
      expect(a.by).toBeLessThanOrEqual(y2);
      expect(a.kg! * 2).toBe(Math.round(a.kg! * 2));
      expect(a.kg).toBeGreaterThanOrEqual(lo);
      expect(a.kg).toBeLessThanOrEqual(hi);
      expect(a.age).toBe(id);
      expect(a.cat).toBe(weightFor(p.settings, id, a.g, a.kg));
      expect(a.decl).toBe(a.cat ?? '');
      expect(a.status).toBe(a.cat ? 'ok' : 'reg');
      expect(a.region).toBe(big ? 'Москва' : '');
      if (!big) expect(a.rank).toBe('б/р');
    }
  });

  it('the small sample is the same every time; the texts name what was made', () => {
    const a = demo({ sport: 'judo', big: false, deviceId: 'd', now });
    const b = demo({ sport: 'judo', big: false, deviceId: 'd', now });
    expect(a.athletes.map((x) => [x.name, x.dob, x.kg, x.club])).toEqual(b.athletes.map((x) => [x.name, x.dob, x.kg, x.club]));
    expect(new Set(a.athletes.map((x) => x.club)).size).toBeLessThanOrEqual(6);
    expect(a).toMatchObject({ label: 'Загружаем пример', message: 'Пример загружен: 56 участников 2018–2019 г.р. Откройте «Жеребьёвка и протоколы».' });
    expect(demo({ sport: 'judo', big: true, deviceId: 'd', now }).message).toBe(
      'Пробное соревнование создано: 100 участников (70 юношей и 30 девушек), 2012–2014 г.р., все взвешены. Откройте «Жеребьёвка и протоколы».',
    );
    expect(demo({ sport: 'games', big: true, deviceId: 'd', now }).message).toContain('(смешанные пары), 2018–2019 г.р.');
  });

  it('generator and female surnames', () => {
    const g = sampleGenerator(11);
    expect(g()).toBeCloseTo(((11 * 9301 + 49297) % 233280) / 233280, 12);
    expect(femaleSurname('Иванов')).toBe('Иванова');
    expect(femaleSurname('Гоголь')).toBe('Гоголя');
    expect(femaleSurname('Толстой')).toBe('Толстой');
  });
});

describe('sample date', () => {
  it('is the local calendar date, like a new tournament', () => {
    const tz = process.env.TZ;
    process.env.TZ = 'Europe/Moscow';
    try {
      // 00:30 in Moscow is still the day before in UTC.
      const night = new Date(2026, 4, 1, 0, 30);
      expect(demo({ sport: 'judo', big: false, deviceId: 'd', now: night }).settings.date).toBe('2026-05-01');
    } finally {
      if (tz === undefined) delete process.env.TZ;
      else process.env.TZ = tz;
    }
  });
});
