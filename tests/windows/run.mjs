// The Windows programs under Wine: the real installer with piped answers and in a console of its
// own, the carried hall server answering from the Linux side, the takeover by a second copy, and
// re-installations over a running server and over a locked file. Started by run.sh, which sets up
// Wine and the environment.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync, cpSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';

const wine = process.env.KV_WINE;
const installer = process.env.KV_INSTALLER;
const app = process.env.KV_APP;
const driveC = join(process.env.WINEPREFIX, 'drive_c');
const ownNetwork = process.env.KV_OWN_NETWORK === '1';
const holdFile = process.env.KV_HOLD_FILE;
// The date the build stamped on the installer: the one make passed, else the commit's.
const BUILD_DATE = process.env.KVARELT_BUILD_DATE || (await import('../../scripts/build-date.mjs')).buildDate();
const retryPrompt = '     Enter — попробовать снова, 0 — отмена: ';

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

// Waits until cond() holds, at most ms; true when it did.
async function until(cond, ms = 30000) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (cond()) return true;
    await sleep(100);
  }
  return cond();
}

// A Windows program in a console of Wine's own on a pseudo-terminal (through script(1)), as a user
// at a terminal sees it: Wine's console draws its screen there, converting its UTF-16 text to
// the terminal's UTF-8.
function startInTerminal(exe, { cwd } = {}) {
  const child = spawn('script', ['-q', '-e', '-c', `exec '${wine}' '${exe}'`, '/dev/null'], {
    cwd,
    env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8', TERM: 'xterm' },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  children.add(child);
  const raw = [];
  const run = {
    child,
    raw: () => Buffer.concat(raw),
    // The text as it stands on the screen: the console's cursor moves to the right are the
    // blanks it skipped, its other control sequences draw nothing.
    /* eslint-disable no-control-regex -- the terminal's control sequences are what is read here */
    screen: () =>
      Buffer.concat(raw)
        .toString('utf8')
        .replace(/\x1b\[(\d*)C/g, (_, n) => ' '.repeat(Number(n || 1)))
        .replace(/\x1b\[[0-9;?]*[A-Za-z]/g, '')
        .replace(/\x1b\][^\x07]*\x07/g, '')
        .replace(/\r/g, ''),
    /* eslint-enable no-control-regex */
    type: (text) => child.stdin.write(text),
  };
  child.stdout.on('data', (d) => raw.push(d));
  child.stderr.on('data', (d) => raw.push(d));
  run.exited = new Promise((resolve) =>
    child.on('exit', (code) => {
      children.delete(child);
      resolve(code);
    }),
  );
  return run;
}

const count = (text, what) => text.split(what).length - 1;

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
  if (!ping) return folder;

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
  return folder;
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
  // The script's last line names both ports (Wine's cmd garbles its own Cyrillic in a pipe).
  check('the firewall script ran through cmd and the flow went on', m !== null && m[1].includes('8080') && m[1].includes('8443'),
    JSON.stringify(m?.[1] ?? run.out) + run.err);
}

// The whole dialogue typed at a console of Wine's own: every message must arrive whole, since a
// console that receives UTF-8 in pieces shows each split letter as "�"; and Cyrillic answers
// typed there must be read as typed.
async function consoleReadBack() {
  const term = startInTerminal(installer, { cwd: driveC });
  const folderPrompt = '  1 — установить сюда (Enter), 2 — выбрать другую папку, 0 — отмена: ';
  const step = async (what, answer, times = 1) => {
    const seen = await until(() => count(term.screen(), what) >= times);
    if (seen) term.type(answer);
    return seen;
  };
  // "д" is no answer to the folder question (it is asked again); at the firewall question it is yes.
  const answered =
    (await step(folderPrompt, 'д\r')) &&
    (await step(folderPrompt, '2\r', 2)) &&
    (await step('Введите путь к папке (например D:\\Sorevnovaniya): ', 'C:\\kv-console\r')) &&
    (await step('     Разрешить сейчас? (Enter — да, н — нет): ', 'д\r')) &&
    (await step('  Запустить программу сейчас? (Enter — да, н — нет): ', 'н\r')) &&
    (await step('Нажмите Enter, чтобы закрыть окно... ', '\r'));
  const code = await within(60000, term.exited);
  term.child.stdin.end();
  const screen = term.screen();
  check('the dialogue runs to its end in a console', answered && code === 0, `exit ${code}\n${screen}`);
  check('no letter reaches the console split ("�")', !term.raw().toString('utf8').includes('\uFFFD'), screen);
  const rule = '='.repeat(62);
  check('the banner and the list read whole in the console',
    screen.includes(`\n  Кварелт соревнований по дзюдо\n  ${rule}\n  Сборка программы от ${BUILD_DATE}\n\n  Будут установлены:\n` +
      '    1. Программа и сеть зала (сервер для пультов, табло и видеозаписи по Wi-Fi)\n' +
      '    2. Ярлыки на рабочем столе и в меню «Пуск»\n' +
      '    3. Разрешение в брандмауэре Windows — по вашему согласию\n'), screen);
  check('a Cyrillic letter typed at the folder question asks it again', count(screen, folderPrompt) === 2, screen);
  check('"д" typed at the firewall question runs the script',
    /Разрешить сейчас\? \(Enter — да, н — нет\): д\n[^]*8080[^]*8443[^]*\n  =+\n  Установка завершена\./.test(screen), screen);
  check('the stage lines and the closing text read whole in the console',
    screen.includes('  1. Файлы программы\n     Файлы записаны: C:\\kv-console\\Kvarelt-dzyudo\n') &&
      screen.includes('  На рабочем столе появился ярлык «Кварелт соревнований по дзюдо»:\n'), screen);
}

// A re-installation while the hall server of that folder runs on another port than the build's,
// and a hall server of another folder on the build's port: only the first is asked to stop.
async function reinstallOverOwnServerOnAnotherPort(dir, otherFolder) {
  const ours = start(join(dir, 'server-zala.exe'), ['9401'], { cwd: driveC });
  const otherPort = ownNetwork ? 8080 : await freePort();
  const theirs = start(join(otherFolder, 'server-zala.exe'), [String(otherPort)], { cwd: otherFolder });
  const up = (await waitForPing(9401)) && (await waitForPing(otherPort));
  check('this folder\'s server on 9401 and another folder\'s server both run', !!up, ours.out + theirs.out);
  const doc = { id: 'a3', fam: 'Сидоров' };
  await post(9401, '/api/set', { col: 'athletes', id: 'a3', val: doc });

  const run = await installInto('C:\\kv-test', ['н', 'н', '']);
  const code = await within(120000, run.exited);
  check('re-installation over the server on 9401 ends with exit code 0', code === 0, `exit ${code}\n${run.out}\n${run.err}`);
  check('the server on 9401 was asked to stop and ended', (await within(10000, ours.exited)) === 0 &&
    ours.out.includes('Сервер зала закрывается (по просьбе)...'), ours.out);
  const data = existsSync(join(dir, 'turnir-data.json')) ? JSON.parse(readFileSync(join(dir, 'turnir-data.json'), 'utf8')) : null;
  check('it saved its last change first', JSON.stringify(data?.athletes?.a3) === JSON.stringify(doc), JSON.stringify(data));
  check('the program file was replaced', readFileSync(join(dir, 'server-zala.exe')).equals(readFileSync(join(app, 'server-zala.exe'))));
  const other = await get(otherPort, '/api/ping', 3000).catch(() => null);
  check(`the server of another folder on port ${otherPort} still runs`, other?.status === 200 && !theirs.out.includes('закрывается'), theirs.out);
  await get(otherPort, '/api/stop').catch(() => {});
  await within(15000, theirs.exited);
}

// A program file held open by another program: the installer names it, replaces nothing until it
// is let go, and then, on Enter, installs.
async function lockedFile(dir) {
  const carried = readdirSync(app);
  for (const f of [...carried, 'udalit.bat']) writeFileSync(join(dir, f), `old ${f}`);
  const holder = start(holdFile, ['C:\\kv-test\\Kvarelt-dzyudo\\start.bat'], { cwd: driveC });
  check('a helper holds start.bat open', await until(() => holder.out.includes('held')), holder.out + holder.err);

  const run = start(installer, [], { cwd: driveC });
  run.child.stdin.write(answers('2', 'C:\\kv-test'));
  const asked = await until(() => run.out.includes(retryPrompt), 60000);
  check('the locked file is named, with what to do',
    asked && run.out.includes('  1. Файлы программы\n     Файл занят другой программой: C:\\kv-test\\Kvarelt-dzyudo\\start.bat\n' +
      '     Закройте окно «Сервер зала» (и программу, в которой открыт этот файл),\n' +
      '     затем нажмите Enter. Файлы программы пока не тронуты.\n' + retryPrompt), run.out + run.err);
  const temporary = readdirSync(dir).filter((f) => f.endsWith('.tmp'));
  check('while it is held, every file is the old one and no temporary file is left',
    temporary.length === 0 && [...carried, 'udalit.bat'].every((f) => readFileSync(join(dir, f), 'utf8') === `old ${f}`),
    JSON.stringify(temporary));

  holder.child.stdin.end();
  await within(10000, holder.exited);
  run.child.stdin.end(answers('', 'н', 'н', ''));
  const code = await within(120000, run.exited);
  check('once let go, Enter installs', code === 0 && count(run.out, retryPrompt) === 1 &&
    run.out.includes(retryPrompt + '     Файлы записаны: C:\\kv-test\\Kvarelt-dzyudo\n'), `exit ${code}\n${run.out}`);
  check('every file is the new one', carried.every((f) => readFileSync(join(dir, f)).equals(readFileSync(join(app, f)))) &&
    readFileSync(join(dir, 'udalit.bat'), 'utf8').startsWith('@echo off\r\n'));
}

// Folders whose names hold the characters cmd takes for its own: & % ^ !. The installer never
// puts the folder on a cmd command line, where %TEMP% would be expanded and & would end the
// command; the launched server keeps its data there, and the uninstaller prints the folder as it
// is. (Wine's cmd, unlike Windows', expands a batch file's own %~dp0 once more and drops every %
// of it, so the scripts that use %~dp0 run in a folder without %.)
async function cmdCharactersInTheFolder() {
  const expanding = 'C:\\Zal & Co 100%TEMP% ^!';
  let run = await installInto(expanding, ['', 'н', '']);
  let code = await within(120000, run.exited);
  check('installation into a folder with & %TEMP% ^ ! ends with exit code 0', code === 0, `exit ${code}\n${run.out}\n${run.err}`);
  check('the files arrive in that very folder', existsSync(join(driveC, 'Zal & Co 100%TEMP% ^!', 'Kvarelt-dzyudo', 'razreshit-v-brandmauere.bat')) &&
    run.out.includes(`     Файлы записаны: ${expanding}\\Kvarelt-dzyudo\n`), run.out);
  const firewall = /  3\. Брандмауэр Windows\n[^]*?Разрешить сейчас\? \(Enter — да, н — нет\): ([^]*?)\n  =+\n/.exec(run.out)?.[1] ?? '';
  check('the firewall script ran from there', firewall.includes('8080') && firewall.includes('8443') && !/recogni[sz]e|not found/i.test(firewall),
    JSON.stringify(firewall));

  const typed = 'C:\\Zal & Co ^!';
  const folder = `${typed}\\Kvarelt-dzyudo`;
  const dir = join(driveC, 'Zal & Co ^!', 'Kvarelt-dzyudo');
  // Launch yes where the build's port is ours (the launched server takes it).
  run = await installInto(typed, ['н', ownNetwork ? '' : 'н', '']);
  code = await within(120000, run.exited);
  check('installation into a folder with & ^ ! ends with exit code 0', code === 0, `exit ${code}\n${run.out}\n${run.err}`);
  if (ownNetwork) {
    const ping = await waitForPing(8080);
    check('the launch step started that folder\'s start.bat', ping?.status === 200);
    if (ping) {
      await post(8080, '/api/set', { col: 'meta', id: 'settings', val: { name: 'Кубок' } });
      await get(8080, '/api/stop').catch(() => {});
      check('the launched server keeps its data in that folder', await until(() => existsSync(join(dir, 'turnir-data.json')), 15000));
    }
  } else {
    skipped++;
    console.log('skip the launch step (needs a network namespace for port 8080)');
  }
  // "1" removes the program (Wine has no choice.exe, whose absence sets error level 1 as well; the
  // prefix has no PowerShell, so the shortcut line only complains).
  writeFileSync(join(dir, 'turnir-data.json'), '{}');
  const udalit = start('cmd', ['/c', 'udalit.bat'], { cwd: dir, input: '1\r\n' });
  await within(30000, udalit.exited);
  const said = udalit.out + udalit.err;
  check('udalit.bat prints the folder as it is', said.split(/\r?\n/).includes(`${folder}\\`), said);
  const unknown = [...said.matchAll(/recogni[sz]e '([^\s']*)/gi)].map((m) => m[1]).filter((c) => c !== 'choice' && c !== 'powershell');
  check('udalit.bat runs no piece of the folder name as a command', unknown.length === 0, JSON.stringify(unknown));
  check('udalit.bat removes the program there and keeps the data',
    !existsSync(join(dir, 'server-zala.exe')) && !existsSync(join(dir, 'index.html')) && !existsSync(join(dir, 'udalit.bat')) &&
      existsSync(join(dir, 'turnir-data.json')), readdirSync(dir).join(', '));
}

try {
  await consoleReadBack();
  await awkwardFolderAndFirewall();
  await cmdCharactersInTheFolder();
  const dir = await freshInstallation();
  const otherFolder = await hallServer(dir);
  await reinstallOverRunningServer(dir);
  await reinstallOverOwnServerOnAnotherPort(dir, otherFolder);
  await lockedFile(dir);
} catch (e) {
  failed++;
  console.log(`FAIL unexpected error: ${e?.stack ?? e}`);
} finally {
  for (const c of children) c.kill('SIGKILL');
}
console.log(`windows: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
process.exit(failed ? 1 : 0);
