// The Windows programs under Wine: the real installer with piped answers, the carried hall
// server answering from the Linux side, the takeover by a second copy, and a re-installation over
// a running server. Started by run.sh, which sets up Wine and the environment.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync, cpSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';

const wine = process.env.KV_WINE;
const installer = process.env.KV_INSTALLER;
const app = process.env.KV_APP;
const driveC = join(process.env.WINEPREFIX, 'drive_c');
const ownNetwork = process.env.KV_OWN_NETWORK === '1';

let passed = 0;
let failed = 0;
let skipped = 0;
const children = new Set();

function check(name, ok, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}${detail ? `\n     ${detail}` : ''}`);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A Windows program under Wine; collects its output and tells when it ends.
function start(exe, args, { cwd, input, env } = {}) {
  const child = spawn(wine, [exe, ...args], {
    cwd,
    env: { ...process.env, ZT_NO_BROWSER: '1', ...env },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  children.add(child);
  const run = { child, out: '', err: '' };
  child.stdout.on('data', (d) => (run.out += d.toString('utf8')));
  child.stderr.on('data', (d) => (run.err += d.toString('utf8')));
  run.exited = new Promise((resolve) =>
    child.on('exit', (code) => {
      children.delete(child);
      resolve(code);
    }),
  );
  if (input !== undefined) child.stdin.end(input);
  return run;
}

// Waits for a promise at most ms; gives `fallback` when it does not settle in time.
async function within(ms, promise, fallback = 'timeout') {
  let timer;
  const t = new Promise((r) => (timer = setTimeout(() => r(fallback), ms)));
  const result = await Promise.race([promise, t]);
  clearTimeout(timer);
  return result;
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

async function get(port, path, timeoutMs = 5000) {
  const res = await fetch(`http://127.0.0.1:${port}${path}`, { signal: AbortSignal.timeout(timeoutMs) });
  return { status: res.status, body: await res.json() };
}

async function post(port, path, body) {
  const res = await fetch(`http://127.0.0.1:${port}${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(5000),
  });
  return { status: res.status, body: await res.json() };
}

// Polls /api/ping until the server answers (Wine starts a program in a second or two).
async function waitForPing(port, ms = 30000) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    try {
      return await get(port, '/api/ping', 1000);
    } catch {
      await sleep(200);
    }
  }
  return null;
}

function listTree(root, prefix = '') {
  const out = [];
  for (const name of readdirSync(root).sort()) {
    const full = join(root, name);
    if (statSync(full).isDirectory()) out.push(`${prefix}${name}/`, ...listTree(full, `${prefix}${name}/`));
    else out.push(`${prefix}${name}`);
  }
  return out;
}

function answers(...lines) {
  return lines.map((l) => `${l}\r\n`).join('');
}

async function installInto(folder, extra) {
  // 2: another folder; the typed path; then the firewall question, the launch question, Enter.
  return start(installer, [], { cwd: driveC, input: answers('2', folder, ...extra) });
}

async function freshInstallation() {
  const run = await installInto('C:\\kv-test', ['н', 'н', '']);
  const code = await within(120000, run.exited);
  check('installer ends with exit code 0', code === 0, `exit code ${code}\n${run.out}\n${run.err}`);
  const dir = join(driveC, 'kv-test', 'Kvarelt-dzyudo');
  const expected = [...readdirSync(app), 'arhiv/', 'udalit.bat'].sort();
  const found = existsSync(dir) ? listTree(dir) : [];
  check('install folder holds the carried files, udalit.bat and an empty arhiv', JSON.stringify(found) === JSON.stringify(expected),
    `found ${JSON.stringify(found)}\nexpected ${JSON.stringify(expected)}`);
  const same = readdirSync(app).every((f) => existsSync(join(dir, f)) && readFileSync(join(dir, f)).equals(readFileSync(join(app, f))));
  check('unpacked files are byte for byte the carried ones', same);
  const out = run.out;
  check('stage 1 reports the folder', out.includes('  1. Файлы программы\n     Файлы записаны: C:\\kv-test\\Kvarelt-dzyudo\n'), out);
  check('without PowerShell the shortcut stage reports its failure and the flow goes on',
    /  2\. Ярлыки\n     Создать не удалось: .+\n     Программа запускается файлом start\.bat из папки C:\\kv-test\\Kvarelt-dzyudo\n\n  3\. Брандмауэр Windows\n/.test(out), out);
  check('closing text and the final pause', out.includes('  Установка завершена.\n') && out.endsWith('Нажмите Enter, чтобы закрыть окно... '), out);
  const udalit = existsSync(join(dir, 'udalit.bat')) ? readFileSync(join(dir, 'udalit.bat'), 'utf8') : '';
  check('udalit.bat written with CR LF line ends', udalit.startsWith('@echo off\r\nchcp 65001 >nul\r\n') && !/[^\r]\n/.test(udalit));
  return dir;
}

async function hallServer(installed) {
  const folder = join(driveC, 'kv-server');
  mkdirSync(folder, { recursive: true });
  cpSync(join(installed, 'server-zala.exe'), join(folder, 'server-zala.exe'));
  cpSync(join(installed, 'index.html'), join(folder, 'index.html'));
  const port = await freePort();

  const first = start(join(folder, 'server-zala.exe'), [String(port)], { cwd: folder });
  const ping = await waitForPing(port);
  check('server-zala.exe under Wine answers /api/ping', ping?.status === 200 && ping.body.ok === true && ping.body.port === port && ping.body.local === true,
    JSON.stringify(ping) + first.out + first.err);
  if (!ping) return;

  const page = await fetch(`http://127.0.0.1:${port}/`, { signal: AbortSignal.timeout(5000) });
  check('the page is served', page.status === 200 && (await page.text()) === readFileSync(join(folder, 'index.html'), 'utf8'));

  await post(port, '/api/set', { col: 'meta', id: 'settings', val: { name: 'Кубок зала' } });
  const full = await get(port, '/api/changes?since=-1');
  const rev = full.body.rev;
  check('a new device gets the full state', full.status === 200 && rev >= 1 && full.body.full?.meta?.settings?.name === 'Кубок зала',
    JSON.stringify(full.body));
  const poll = get(port, `/api/changes?since=${rev}`, 25000);
  await sleep(300);
  const doc = { id: 'a1', fam: 'Иванов', im: 'Пётр', ves: 66 };
  const write = await post(port, '/api/set', { col: 'athletes', id: 'a1', val: doc });
  check('a write from the server computer is accepted', write.status === 200 && write.body.ok === true && write.body.rev === rev + 1, JSON.stringify(write.body));
  const change = await within(25000, poll);
  const ch = change?.body?.ch;
  check('the waiting poll returns the change', Array.isArray(ch) && ch.length === 1 && ch[0].col === 'athletes' && ch[0].id === 'a1' &&
    JSON.stringify(ch[0].val) === JSON.stringify(doc) && change.body.rev === rev + 1, JSON.stringify(change?.body ?? change));

  const second = start(join(folder, 'server-zala.exe'), [String(port)], { cwd: folder });
  const firstCode = await within(20000, first.exited);
  check('the first copy stops when a second starts, with exit code 0', firstCode === 0, `exit ${firstCode}\n${first.out}`);
  check('the first copy says why it closes', first.out.includes('Сервер зала закрывается (по просьбе)...'), first.out);
  const again = await waitForPing(port);
  check('the second copy takes the port over', again?.status === 200, second.out + second.err);
  check('the second copy said the port was busy', second.out.includes(`Порт ${port} занят — прошу прежний сервер зала закрыться...`), second.out);
  const state = again ? await get(port, '/api/changes?since=-1') : null;
  check('the second copy serves the data the first saved', JSON.stringify(state?.body?.full?.athletes?.a1) === JSON.stringify(doc),
    JSON.stringify(state?.body?.full?.athletes));
  await get(port, '/api/stop').catch(() => {});
  check('a local stop request ends the server with exit code 0', (await within(15000, second.exited)) === 0);
}

// A re-installation while the server of the earlier installation runs on the build's port.
async function reinstallOverRunningServer(dir) {
  if (!ownNetwork) {
    skipped++;
    console.log('skip re-installation over a running server (needs a network namespace for port 8080)');
    return;
  }
  // Started the way the desktop shortcut starts it, from another working folder.
  const server = start('cmd', ['/c', 'C:\\kv-test\\Kvarelt-dzyudo\\start.bat'], { cwd: driveC, input: '\r\n' });
  const ping = await waitForPing(8080);
  check('start.bat starts the installed server on port 8080', ping?.status === 200, server.out + server.err);
  const doc = { id: 'a2', fam: 'Петров' };
  await post(8080, '/api/set', { col: 'athletes', id: 'a2', val: doc });
  writeFileSync(join(dir, 'arhiv', 'svoi-fail.txt'), 'keep me');

  const run = await installInto('C:\\kv-test', ['н', 'н', '']);
  const code = await within(120000, run.exited);
  check('re-installation over a running server ends with exit code 0', code === 0, `exit ${code}\n${run.out}\n${run.err}`);
  check('the running server was asked to stop and saved its data', (await within(10000, server.exited)) === 0 &&
    server.out.includes('Сервер зала закрывается (по просьбе)...'), server.out);
  const data = existsSync(join(dir, 'turnir-data.json')) ? JSON.parse(readFileSync(join(dir, 'turnir-data.json'), 'utf8')) : null;
  check('turnir-data.json survives with the last change', JSON.stringify(data?.athletes?.a2) === JSON.stringify(doc), JSON.stringify(data));
  check('arhiv keeps its content', readFileSync(join(dir, 'arhiv', 'svoi-fail.txt'), 'utf8') === 'keep me');
  check('the program file was replaced', readFileSync(join(dir, 'server-zala.exe')).equals(readFileSync(join(app, 'server-zala.exe'))));
}

// A folder with a space, parentheses, a single quote and Cyrillic letters, and the firewall
// script run through cmd /c (under Wine it cannot get administrator rights; the flow goes on).
async function awkwardFolderAndFirewall() {
  const run = await installInto("C:\\Турнир (O'Brien)", ['', 'н', '']);
  const code = await within(120000, run.exited);
  check('installation into a folder with quotes and parentheses ends with exit code 0', code === 0, `exit ${code}\n${run.out}\n${run.err}`);
  const dir = join(driveC, "Турнир (O'Brien)", 'Kvarelt-dzyudo');
  check('the files arrive in that folder', existsSync(join(dir, 'server-zala.exe')) && existsSync(join(dir, 'udalit.bat')));
  const m = /  3\. Брандмауэр Windows\n[^]*?Разрешить сейчас\? \(Enter — да, н — нет\): ([^]*?)\n  =+\n  Установка завершена\./.exec(run.out);
  console.log(`     firewall step under Wine: ${JSON.stringify(m?.[1] ?? run.out)}`);
  // The script's last line names both ports (Wine's cmd garbles its Cyrillic in a pipe).
  check('the firewall script ran through cmd and the flow went on', m !== null && m[1].includes('8080') && m[1].includes('8443'),
    run.out + run.err);
}

try {
  await awkwardFolderAndFirewall();
  const dir = await freshInstallation();
  await hallServer(dir);
  await reinstallOverRunningServer(dir);
} catch (e) {
  failed++;
  console.log(`FAIL unexpected error: ${e?.stack ?? e}`);
} finally {
  for (const c of children) c.kill('SIGKILL');
}
console.log(`windows: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
process.exit(failed ? 1 : 0);
