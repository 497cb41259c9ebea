// The sample tournament of the browser benchmarks, written through a page of the hall.

/** Fills the tournament: this year's judo settings and `n` athletes spread over groups and clubs. */
export async function seedAthletes(page, n) {
  await page.evaluate(async (count) => {
    const j = window.__judo;
    const JE = window.JE;
    const year = new Date().getFullYear();
    const s = { ...JE.DEFAULT_SETTINGS(year, 'judo'), ...(j.state.settings ?? {}), name: 'Замер', date: `${year}-06-01` };
    await j.store.set('meta', 'settings', s);
    let x = 12345;
    const rnd = (k) => {
      x = (x * 1103515245 + 12345) % 2147483648;
      return x % k;
    };
    const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов', 'Волков', 'Алексеев', 'Лебедев', 'Семёнов', 'Егоров', 'Павлов', 'Козлов', 'Степанов'];
    const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём', 'Никита', 'Егор'];
    const weights = ['30', '34', '38', '42', '46', '50', '55', '60', '66', '73', '81', '90', '90+'];
    const docs = [];
    for (let i = 0; i < count; i++) {
      const by = year - 8 - rnd(12);
      const a = {
        id: `b${String(i).padStart(5, '0')}`,
        name: `${sur[rnd(sur.length)]} ${given[rnd(given.length)]} ${given[rnd(given.length)]}ович`,
        dob: `${by}-0${1 + rnd(9)}-1${rnd(9)}`,
        by,
        g: 'm',
        decl: weights[rnd(weights.length)],
        club: `СШ №${1 + rnd(60)}`,
        region: 'Тульская область',
        coach: `Тренер ${rnd(80)}`,
        rank: '1 юн.',
        ias: String(100000 + i),
        level: '',
        age: null,
        kg: null,
        cat: null,
        status: 'reg',
      };
      a.age = JE.ageGroupFor(JE.DEFAULT_SETTINGS(year, 'judo'), by, year);
      docs.push(a);
    }
    await j.store.batch('Замер', docs.map((d) => () => j.store.set('athletes', d.id, d)));
  }, n);
  // Every athlete is on the server before the figures are taken.
  await page.waitForFunction((c) => Object.keys(window.__judo.state.athletes).length >= c, n, { timeout: 120_000 });
}
