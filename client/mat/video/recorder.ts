// The recorder of this page: cameras on and off, the compositing loop, one recording per bout
// started and stopped by the recording control, and what happens to each finished file.
// Recording never blocks or delays the panel: every failure is a message, never a thrown error.
import { JE, settings, store, toast, ui, type BoutState } from '../../foundation';
import { matBoards } from '../board-binding';
import { cameraAvailable, deviceOf, openCamera, playerOf, refused, stopStream, videoInputs } from './cameras';
import { Compositor } from './compositor';
import { boutKey, controlStep, END_TAIL_MS } from './control';
import { RecordingList, isKept, type Recording } from './library';
import { hhmm, pickMime, securePanelAddress, videoFileName } from './names';
import { overlayView, paintOverlay } from './overlay';
import { prefs, type Layout } from './prefs';
import { loadFolder, saveLocally, uploadWithRetry } from './saving';

export const CONTROL_MS = 700;
export const BITRATE = 2_500_000;

export const TEXT = {
  needSecure:
    'Камера работает только на защищённом адресе пульта — открываю его. Браузер предупредит о сертификате: нажмите «Дополнительно» → «Перейти на сайт».',
  noSecure:
    'Браузер даёт камеру только на защищённом адресе. Откройте пульт ковра по QR-коду из раздела «Подключение устройств» (адрес начинается с https) или на компьютере с сервером зала.',
  camFailed: 'Камера не включилась: ',
  refused: 'браузер не дал разрешения. Разрешите доступ к камере в адресной строке.',
  missing: 'камера не найдена или занята другой программой.',
  unplugged: 'Камера отключена от компьютера. Видеозапись остановлена.',
  noRecorder: 'Запись не поддерживается этим браузером. Используйте Chrome или Edge.',
  uploadFailed: 'Видео схватки не сохранилось в архив программы. Сохраните его вручную в «Записи».',
  camFirst: 'Сначала включите камеру на пульте ковра.',
  rec2: 'Идёт запись схватки. Переключить камеры можно между схватками.',
  second2off: 'Вторая камера выключена: пишется один угол.',
  onlyOne: 'К этому устройству подключена только одна камера. Подключите вторую и нажмите ещё раз.',
  second2on: 'Вторая камера включена: оба угла пишутся в один ролик.',
  second2failed: 'Вторая камера не включилась: ',
  second2refused: 'браузер не дал разрешения.',
  second2unplugged: 'Вторая камера отключена от компьютера.',
  layoutLater: 'Идёт запись схватки — раскладка сменится со следующей.',
} as const;

/** The drop of a recording that exists nowhere else. */
export const droppedText = (r: Pick<Recording, 'title' | 'start'>): string =>
  `Память устройства заполнена: запись «${r.title}» (${hhmm(r.start)}) удалена, она не была ни отправлена в архив, ни сохранена.`;

export const matWords = () => {
  const s = settings();
  return JE().sportWords(s.sport, s.disc);
};

interface Current {
  key: string;
  title: string;
  a: string;
  b: string;
  weight: string;
  cat: string;
  start: number;
  mime: string;
  manual: boolean;
  mat: number;
}

/** Everything the recorder holds; one per page. */
export const rec = {
  on: false,
  mat: 0,
  stream: null as MediaStream | null,
  stream2: null as MediaStream | null,
  player: null as HTMLVideoElement | null,
  player2: null as HTMLVideoElement | null,
  recorder: null as MediaRecorder | null,
  current: null as Current | null,
  /** The newest stopped bout recording, for the 4 s rule. */
  last: null as { key: string; end: number } | null,
  endT: 0,
  manualOff: false,
  failT: 0,
  chkT: 0,
  starting: false,
  /** The layout of the running recording (a change waits for the next one). */
  layout: prefs.layout() as Layout,
  folder: null as FileSystemDirectoryHandle | null,
  list: new RecordingList(),
  /** Recordings finished since the page opened. */
  made: 0,
};

let listeners: Array<() => void> = [];
/** Called whenever what the panel bar, the box or the list show has changed. */
export function onRecorderChange(fn: () => void): void {
  listeners.push(fn);
}
export function changed(): void {
  for (const fn of listeners) {
    try {
      fn();
    } catch (e) {
      setTimeout(() => {
        throw e;
      }, 0);
    }
  }
}
export function resetRecorderListeners(): void {
  listeners = [];
}

export const compositor = new Compositor(() => ({
  first: rec.player,
  second: rec.player2,
  layout: rec.current ? rec.layout : prefs.layout(),
  overlay: (g, w, h) => {
    const s = rec.on ? matBoards.board(rec.mat) : null;
    if (!s) return;
    const words = matWords();
    const view = overlayView(s, matBoards.matNow(rec.mat), {
      tournamentSport: settings().sport,
      mat: rec.mat,
      matWord: words.mat,
      timeOfDay: new Date().toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' }),
    });
    paintOverlay(g, w, h, view);
  },
}));

/** The hall's secure address of this panel, '' when there is none. */
export function secureAddress(mat: number): string {
  const st = store();
  return securePanelAddress(location, st.mode === 'hall', st.info?.sport, mat);
}

/** The page runs on the hall server's own computer. */
export const onServerComputer = (): boolean => store().mode === 'hall' && store().info?.local === true;

let controlTimer: ReturnType<typeof setInterval> | undefined;
let tailTimer: ReturnType<typeof setTimeout> | undefined;

/** Switches the camera on for the mat; `auto` attempts give up silently. */
export async function cameraOn(mat: number, auto: boolean): Promise<void> {
  if (rec.on || rec.starting) return;
  if (!cameraAvailable()) {
    if (auto) return;
    const addr = secureAddress(mat);
    if (addr) {
      toast(TEXT.needSecure, 6000);
      setTimeout(() => location.assign(addr), 1500);
    } else toast(TEXT.noSecure, 8000);
    return;
  }
  rec.starting = true;
  let stream: MediaStream;
  try {
    try {
      stream = await openCamera(prefs.dev());
    } catch (e) {
      // A stored camera that is gone: any camera will do.
      if (!prefs.dev() || refused(e)) throw e;
      stream = await openCamera('');
    }
  } catch (e) {
    rec.failT = Date.now();
    rec.starting = false;
    if (!auto) toast(TEXT.camFailed + (refused(e) ? TEXT.refused : TEXT.missing), 6000);
    return;
  }
  rec.starting = false;
  rec.on = true;
  rec.mat = mat;
  rec.manualOff = false;
  rec.endT = 0;
  rec.stream = stream;
  rec.player = playerOf(stream);
  const track = stream.getVideoTracks()[0];
  if (track) track.onended = () => cameraOff(false, TEXT.unplugged);
  if (!rec.folder) rec.folder = await loadFolder();
  compositor.start();
  startControl();
  if (prefs.two()) void secondOn(true);
  const w = matWords();
  toast(
    auto
      ? `Камера подключена — видеозапись включилась автоматически: каждая схватка ${w.matGen} ${mat} запишется отдельно.`
      : `Видеозапись включена: каждая схватка ${w.matGen} ${mat} запишется отдельно.`,
    5000,
  );
  changed();
}

/** Stops recording, cameras and compositing; `suspend` keeps the camera from coming back by itself. */
export function cameraOff(suspend: boolean, message?: string): void {
  if (rec.current) stopRecording();
  stopStream(rec.stream);
  stopStream(rec.stream2);
  rec.stream = rec.stream2 = null;
  rec.player = rec.player2 = null;
  rec.on = false;
  rec.endT = 0;
  if (suspend) rec.manualOff = true;
  compositor.stop();
  stopControl();
  if (message) toast(message, 6000);
  changed();
}

/** Turns the second camera on (`quiet` when restored from the setting). */
export async function secondOn(quiet = false): Promise<boolean> {
  const cams = await videoInputs();
  const first = deviceOf(rec.stream);
  const others = cams.filter((d) => d.deviceId && d.deviceId !== first);
  if (cams.length < 2 || others.length === 0) {
    if (!quiet) toast(TEXT.onlyOne, 6000);
    return false;
  }
  const stored = prefs.dev2();
  const id = others.some((d) => d.deviceId === stored) ? stored : others[0]!.deviceId;
  try {
    const s = await openCamera(id);
    if (!rec.on) {
      stopStream(s);
      return false;
    }
    rec.stream2 = s;
    rec.player2 = playerOf(s);
    prefs.setTwo(true);
    prefs.setDev2(id);
    const track = s.getVideoTracks()[0];
    if (track) track.onended = () => secondOff(TEXT.second2unplugged);
    toast(TEXT.second2on);
    changed();
    return true;
  } catch (e) {
    prefs.setTwo(false);
    toast(TEXT.second2failed + (refused(e) ? TEXT.second2refused : TEXT.missing), 6000);
    changed();
    return false;
  }
}

export function secondOff(message: string, keepSetting = false): void {
  stopStream(rec.stream2);
  rec.stream2 = null;
  rec.player2 = null;
  if (!keepSetting) prefs.setTwo(false);
  toast(message);
  changed();
}

function startControl(): void {
  if (controlTimer === undefined) controlTimer = setInterval(control, CONTROL_MS);
}
function stopControl(): void {
  if (controlTimer !== undefined) clearInterval(controlTimer);
  controlTimer = undefined;
  if (tailTimer !== undefined) clearTimeout(tailTimer);
  tailTimer = undefined;
}

/** One step of the recording control over the recorded mat's bout. */
export function control(): void {
  if (!rec.on) return;
  const board = matBoards.board(rec.mat);
  const step = controlStep({ now: Date.now(), current: rec.current, board, last: rec.last, endT: rec.endT });
  const wasEnded = rec.endT;
  rec.endT = step.endT;
  if (step.action === 'stop') stopRecording();
  else if (step.action === 'start' && board) startBoutRecording(board);
  // The stop comes on time even between two control steps.
  if (!wasEnded && rec.endT) {
    if (tailTimer !== undefined) clearTimeout(tailTimer);
    tailTimer = setTimeout(control, END_TAIL_MS + 20);
  }
}

/** "-66", "+100": the weight as judges write it. */
export function weightMark(w: unknown): string {
  const t = String(w ?? '').trim();
  if (!t) return '';
  return t.endsWith('+') ? `+${t.slice(0, -1)}` : `-${t}`;
}

function startBoutRecording(s: BoutState): void {
  const E = JE();
  const cat = matBoards.board(rec.mat) ? (store().replica.cats[s.catId] as { w?: string } | undefined) : undefined;
  const a = E.shortName(s.a?.name);
  const b = E.shortName(s.b?.name);
  startRecording({ key: boutKey(s), title: `${a} — ${b}`, a, b, weight: weightMark(cat?.w), cat: s.catName || '', manual: false });
}

/** Starts a recording of the composed picture (not while one runs). */
export function startRecording(meta: Omit<Current, 'start' | 'mime' | 'mat'>): boolean {
  if (rec.current || !rec.on) return false;
  if (typeof MediaRecorder === 'undefined') {
    toast(TEXT.noRecorder);
    return false;
  }
  const out = compositor.stream(rec.stream);
  if (!out) return false;
  const mime = pickMime((m) => MediaRecorder.isTypeSupported(m));
  let r: MediaRecorder;
  try {
    r = new MediaRecorder(out, { ...(mime ? { mimeType: mime } : {}), videoBitsPerSecond: BITRATE });
  } catch {
    toast(TEXT.noRecorder);
    return false;
  }
  const chunks: Blob[] = [];
  const current: Current = { ...meta, start: Date.now(), mime: mime || 'video/webm', mat: rec.mat };
  r.ondataavailable = (e) => {
    if (e.data && e.data.size > 0) chunks.push(e.data);
  };
  r.onstop = () => void finish(current, chunks, Date.now());
  r.start(1000);
  rec.recorder = r;
  rec.current = current;
  rec.layout = prefs.layout();
  changed();
  return true;
}

/** Stops the running recording; the file is made and sent in the background. */
export function stopRecording(): void {
  const r = rec.recorder;
  const cur = rec.current;
  rec.recorder = null;
  rec.current = null;
  rec.endT = 0;
  if (cur && !cur.manual) rec.last = { key: cur.key, end: Date.now() };
  try {
    if (r && r.state !== 'inactive') r.stop();
  } catch {
    /* a recorder that already ended has given its data */
  }
  changed();
}

async function finish(cur: Current, chunks: Blob[], end: number): Promise<void> {
  const blob = new Blob(chunks, { type: cur.mime });
  const w = matWords();
  const r: Recording = {
    key: cur.key,
    title: cur.title,
    a: cur.a,
    b: cur.b,
    weight: cur.weight,
    cat: cur.cat,
    start: cur.start,
    end,
    mime: cur.mime,
    manual: cur.manual,
    file: videoFileName(w.mat, cur.mat, cur),
    blob,
    url: URL.createObjectURL(blob),
  };
  rec.made++;
  const dropped = rec.list.add(r);
  for (const d of dropped) {
    URL.revokeObjectURL(d.url);
    if (!isKept(d) && d.sending === undefined) toast(droppedText(d), 8000);
  }
  changed();
  await keep(r);
}

/** Sends the recording to the hall server or saves it here, as this device does. */
export async function keep(r: Recording): Promise<void> {
  if (onServerComputer()) {
    await send(r);
    return;
  }
  if (prefs.save()) await saveHere(r);
}

/** Sends to the hall server; after the third failure says so and keeps the file for another try. */
export async function send(r: Recording): Promise<void> {
  r.failed = false;
  r.sending = 0;
  changed();
  const path = await uploadWithRetry(r, (share) => {
    r.sending = share;
    changed();
  });
  r.sending = undefined;
  if (path) {
    r.arch = path;
    changed();
    return;
  }
  r.failed = true;
  changed();
  // Saved first, so that the failure is the message left on screen.
  if (prefs.save()) await saveHere(r);
  toast(TEXT.uploadFailed, 8000);
}

export async function saveHere(r: Recording): Promise<void> {
  const where = await saveLocally(r, rec.folder);
  r.saved = true;
  if (where) r.where = where;
  changed();
}

/** The automatic camera start: examined every 700 ms while the camera is off, and on a device change. */
export async function autoCheck(deviceChange: boolean): Promise<void> {
  if (rec.on || rec.starting || ui.route !== 'tatami' || !prefs.autocam() || rec.manualOff || !cameraAvailable()) return;
  const now = Date.now();
  if (deviceChange) rec.failT = 0;
  else {
    if (now - rec.chkT < 4000 || (rec.failT && now - rec.failT < 30_000)) return;
  }
  rec.chkT = now;
  const cams = await videoInputs();
  if (cams.length === 0 || rec.on || rec.starting) return;
  const stored = prefs.dev();
  const idsVisible = cams.some((c) => c.deviceId);
  if (stored && idsVisible && !cams.some((c) => c.deviceId === stored)) prefs.setDev('');
  await cameraOn(ui.tat, true);
}
