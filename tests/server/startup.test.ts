import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { describe, expect, test } from 'vitest';
import { freePort, startHallServer, tempDir } from '../support/hall-server';
import { full, get, set, sleep } from './http';

function startText(port: number, addrs: string[], secure: boolean, dataName = 'turnir-data.json'): string {
  const lines = [
    'Кварелт соревнований по единоборствам (дзюдо): сервер зала запущен. Не закрывайте это окно.',
    '',
    `Программа открывается в браузере автоматически. Если нет — откройте: http://localhost:${port}`,
  ];
  if (addrs.length) {
    lines.push('', 'На пультах, табло и телевизорах в этой же сети Wi-Fi откройте:', ...addrs.map((a) => `    http://${a}:${port}`));
    if (secure) {
      lines.push(
        '',
        'Пульты ковров с видеозаписью открывайте по защищённому адресу (QR-код в программе):',
        ...addrs.map((a) => `    https://${a}:${port + 363}`),
        '  При первом открытии браузер предупредит о сертификате: «Дополнительно» → «Перейти».',
      );
    }
  } else {
    lines.push('', 'Компьютер не подключён к сети. Подключите его к Wi-Fi или роутеру зала и перезапустите.');
  }
  lines.push(
    '',
    `Данные турнира сохраняются в файл ${dataName} рядом с программой.`,
    'История соревнований — в папке arhiv/sorevnovaniya, видео схваток — в arhiv/video (хранится 7 дней).',
    'Чтобы остановить сервер, закройте окно или нажмите Ctrl+C.',
  );
  return lines.join('\n') + '\n';
}

describe('start-up', () => {
  test('prints the start-up text with the ranked addresses and nothing else', async () => {
    const srv = await startHallServer({ page: null });
    try {
      await get(srv.port, '/api/ping');
      await set(srv.port, 'cats', 'c1', {});
      const addrs = (await get(srv.port, '/api/ping')).json.addrs;
      expect(srv.output()).toBe(startText(srv.port, addrs, true));
      expect(srv.errors()).toBe('');
    } finally {
      await srv.kill();
    }
  });

  const isolated = spawnSync('unshare', ['-n', 'true']).status === 0;
  test.skipIf(!isolated)('without a network it says so instead of listing addresses', async () => {
    const dir = tempDir();
    const port = await freePort();
    const srv = await startHallServer({ dir, port, page: null, noWait: true, args: [] });
    await srv.kill();
    // the same program, started where only loopback exists
    const out = spawnSync('unshare', ['-n', 'timeout', '-s', 'KILL', '3', path.join(dir, 'server-zala'), String(port)], {
      env: { ...process.env, ZT_NO_BROWSER: '1', ASAN_OPTIONS: 'detect_leaks=0' },
      encoding: 'utf8',
    });
    expect(out.stdout).toBe(startText(port, [], true));
  });

  test('a first argument that is not a port ends the program before anything is touched', async () => {
    const srv = await startHallServer({ page: null, noWait: true, port: 'abc' as unknown as number });
    const code = await srv.exited;
    expect(code).toBe(1);
    expect(srv.errors()).toMatch(/Порт/);
    expect(srv.output()).toBe('');
    expect(fs.existsSync(srv.dataFile)).toBe(false);
  });

  test('the browser opens unless nobrowser or ZT_NO_BROWSER says no', async () => {
    // A stand-in opener on PATH records what it was asked to open.
    const bin = tempDir('opener-');
    fs.writeFileSync(path.join(bin, 'xdg-open'), '#!/bin/sh\necho "$1" >> "$OPENED"\n', { mode: 0o755 });
    const variants: { env: Record<string, string>; args: string[]; opens: boolean }[] = [
      { env: { ZT_NO_BROWSER: '' }, args: [], opens: true },
      { env: { ZT_NO_BROWSER: '1' }, args: [], opens: false },
      { env: { ZT_NO_BROWSER: '' }, args: ['turnir-data.json', 'nobrowser'], opens: false },
    ];
    await Promise.all(
      variants.map(async (v) => {
        const dir = tempDir();
        const opened = path.join(dir, 'opened.txt');
        const srv = await startHallServer({
          dir,
          page: null,
          args: v.args,
          env: { ...v.env, OPENED: opened, PATH: `${bin}:${process.env.PATH}` },
        });
        try {
          await sleep(2500);
          const text = fs.existsSync(opened) ? fs.readFileSync(opened, 'utf8') : '';
          expect(text, JSON.stringify(v)).toBe(v.opens ? `http://localhost:${srv.port}/\n` : '');
        } finally {
          await srv.kill();
        }
      }),
    );
  });
});

describe('one server per port', () => {
  test('a second copy asks the first to stop and serves the data it saved', async () => {
    const dir = tempDir();
    const first = await startHallServer({ dir, page: null });
    await set(first.port, 'athletes', 'a1', { name: 'Сохранится при передаче' });
    const second = await startHallServer({ dir, port: first.port, page: null });
    try {
      expect(await first.exited).toBe(0);
      expect(first.output()).toMatch(/Сервер зала закрывается \(по просьбе\)\.\.\.\n$/);
      expect(second.output()).toMatch(
        new RegExp(`^Порт ${first.port} занят — прошу прежний сервер зала закрыться\\.\\.\\.\n`),
      );
      expect((await full(second.port)).athletes.a1).toEqual({ name: 'Сохранится при передаче' });
    } finally {
      await second.kill();
    }
  });

  test('a port held by another program: four tries, then a clear message and exit code 1', async () => {
    const port = await freePort();
    const holder = net.createServer((s) => s.destroy());
    await new Promise<void>((r) => holder.listen(port, '0.0.0.0', r));
    try {
      const srv = await startHallServer({ page: null, port, noWait: true });
      expect(await srv.exited).toBe(1);
      expect(srv.output()).toBe(
        `Порт ${port} занят — прошу прежний сервер зала закрыться...\n` +
          `Порт ${port} занят. Закройте прежнее окно сервера зала или запустите: ./server-zala 8090\n`,
      );
    } finally {
      holder.close();
    }
  });
});
