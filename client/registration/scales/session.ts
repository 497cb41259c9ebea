// The connection to the scales on this page: connecting, the read loop, polling, taking readings,
// automatic fixing and disconnecting. Frames, buffer and fixing rules are the engine's; this file
// only moves bytes between the port and them.
import { JE, toast, type AutoFixState, type ScaleLogEntry, type ScaleProtocol, type ScaleReading } from '../../foundation';
import { scaleSettings } from './settings';
import {
  TEXT_NO_PORT,
  TEXT_PORT_BUSY,
  errorText,
  isBusyError,
  isNoPortError,
  noSerialText,
  serialApi,
  settle,
  type SerialPortLike,
} from './serial';

export interface ScaleState {
  connected: boolean;
  /** The last weight, kg rounded to 0.01, or null. */
  kg: number | null;
  stable: boolean;
  error: string;
  note: string;
  buf: Uint8Array;
  log: ScaleLogEntry[];
  /** The athlete whose field is filled next. */
  nextId: string | null;
  auto: AutoFixState;
}

const empty = (): Uint8Array => new Uint8Array(0);

export const scale: ScaleState = {
  connected: false,
  kg: null,
  stable: false,
  error: '',
  note: '',
  buf: empty(),
  log: [],
  nextId: null,
  auto: { armed: true, since: null, kg: null },
};

export const TEXT_LOST_PREFIX = 'Связь с весами прервалась: ';
export const TEXT_PORT_GONE = 'весы отключены от компьютера или порт закрыт';

let port: SerialPortLike | null = null;
let proto: ScaleProtocol = 'mk2';
let reader: ReadableStreamDefaultReader<Uint8Array> | null = null;
let pollTimer: ReturnType<typeof setInterval> | undefined;
let pendingWrite: Promise<unknown> | undefined;
let connecting = false;
let watching = false;
const watchedPorts = new WeakSet<SerialPortLike>();

/** How the page around the block reacts: a redraw of the block (and of the rows), and automatic fixing. */
export interface ScaleHooks {
  /** `whole`: the connection changed (buttons, rows); otherwise only the reading. */
  redraw(whole: boolean): void;
  /** Writes the current reading into the chosen field; true when it was written. */
  autoFix(): boolean;
}
let hooks: ScaleHooks = { redraw: () => {}, autoFix: () => false };
export function setScaleHooks(h: ScaleHooks): void {
  hooks = h;
}

function log(dir: 'in' | 'out', bytes: Uint8Array): void {
  const e = JE();
  scale.log = e.appendScaleLog(scale.log, e.scaleLogEntry(dir, bytes, new Date()));
}

function clearReading(): void {
  scale.kg = null;
  scale.stable = false;
  scale.buf = empty();
}

function stopPoll(): void {
  if (pollTimer !== undefined) clearInterval(pollTimer);
  pollTimer = undefined;
}

/** Re-arms for a new connection: the first person on the scales is fixed at once. */
function resetForConnection(): void {
  clearReading();
  scale.error = '';
  scale.note = '';
  scale.auto = JE().armedAutoFix();
}

function watchUnplug(): void {
  const api = serialApi();
  if (watching || !api) return;
  watching = true;
  api.addEventListener('disconnect', (ev) => {
    if (port && ev.target === port) lose(port, TEXT_PORT_GONE);
  });
}

export async function connect(): Promise<void> {
  if (scale.connected || connecting) return;
  const api = serialApi();
  if (!api) {
    toast(noSerialText(location), 12_000);
    return;
  }
  const cfg = scaleSettings();
  const e = JE();
  const line = e.lineSettings(cfg.proto, cfg.baud);
  connecting = true;
  try {
    let chosen: SerialPortLike | null = null;
    try {
      const granted = await api.getPorts();
      chosen = granted.length === 1 ? granted[0]! : await api.requestPort();
    } catch (err) {
      if (isNoPortError(err)) toast(TEXT_NO_PORT, 9000);
      else fail(`Весы не подключились: ${errorText(err)}`);
      return;
    }
    if (!chosen) {
      toast(TEXT_NO_PORT, 9000);
      return;
    }
    try {
      await chosen.open({ baudRate: line.baudRate, dataBits: line.dataBits, parity: line.parity, stopBits: line.stopBits, flowControl: 'none' });
    } catch (err) {
      const m = errorText(err);
      if (isBusyError(m)) fail(TEXT_PORT_BUSY, 12_000);
      else fail(`Весы не подключились: ${m}`);
      return;
    }
    port = chosen;
    proto = cfg.proto;
    resetForConnection();
    scale.connected = true;
    watchUnplug();
    if (!watchedPorts.has(chosen)) {
      watchedPorts.add(chosen);
      const p = chosen;
      p.addEventListener('disconnect', () => lose(p, TEXT_PORT_GONE));
    }
    void readLoop(chosen);
    if (e.SCALE_PROTOCOLS[proto].polled) pollTimer = setInterval(() => void poll(), e.SCALE_POLL_MS);
    hooks.redraw(true);
    toast(`Весы подключены: ${e.SCALE_PROTOCOLS[proto].label}, ${line.baudRate} бод`);
  } finally {
    connecting = false;
  }
}

/** A connection failure: kept for the note line and shown. */
function fail(text: string, ms = 8000): void {
  scale.error = text;
  toast(text, ms);
  hooks.redraw(true);
}

async function readLoop(p: SerialPortLike): Promise<void> {
  while (scale.connected && port === p) {
    const readable = p.readable;
    if (!readable) {
      lose(p, TEXT_PORT_GONE);
      return;
    }
    const r = readable.getReader();
    reader = r;
    try {
      for (;;) {
        const { value, done } = await r.read();
        if (done) break;
        if (value && value.length > 0) receive(value);
      }
    } catch (err) {
      // A lost device is a NetworkError; line errors (parity, framing, overrun) keep their own text.
      lose(p, (err as { name?: unknown } | null)?.name === 'NetworkError' ? TEXT_PORT_GONE : errorText(err) || TEXT_PORT_GONE);
      return;
    } finally {
      if (reader === r) reader = null;
      try {
        r.releaseLock();
      } catch {
        /* already released */
      }
    }
    // The stream ended without our asking: the port is gone.
    lose(p, TEXT_PORT_GONE);
  }
}

function receive(bytes: Uint8Array): void {
  log('in', bytes);
  const r = JE().receiveChunk(proto, scale.buf, bytes);
  scale.buf = r.rest;
  // A note lasts until the scales answer properly again.
  if (r.note) scale.note = r.note;
  else if (r.readings.length > 0) scale.note = '';
  for (const reading of r.readings) take(reading);
  if (r.readings.length === 0 && r.note) hooks.redraw(false);
}

function take(reading: ScaleReading): void {
  const e = JE();
  const kg = e.roundKg(reading.kg);
  scale.kg = kg;
  scale.stable = reading.stable;
  scale.error = '';
  const cfg = scaleSettings();
  if (cfg.auto) {
    const step = e.autoFixStep(scale.auto, { kg, stable: reading.stable }, Date.now(), cfg.min);
    scale.auto = step.state;
    if (step.fix && hooks.autoFix()) scale.auto = e.disarmedAutoFix();
  }
  hooks.redraw(false);
}

async function poll(): Promise<void> {
  const p = port;
  if (!scale.connected || !p || pendingWrite) return;
  const req = JE().scaleRequest(proto);
  if (!req) return;
  const writable = p.writable;
  if (!writable) {
    lose(p, TEXT_PORT_GONE);
    return;
  }
  // Every answer is parsed from its first byte.
  scale.buf = empty();
  log('out', req);
  const w = writable.getWriter();
  const done = w.write(req).then(
    () => undefined,
    (err: unknown) => lose(p, errorText(err) || TEXT_PORT_GONE),
  );
  pendingWrite = done;
  try {
    await done;
  } finally {
    try {
      w.releaseLock();
    } catch {
      /* already released */
    }
    if (pendingWrite === done) pendingWrite = undefined;
  }
}

/** Lets go of the port: the reader (at most 800 ms), a write under way, then the port (at most 1200 ms). */
async function release(p: SerialPortLike, r: ReadableStreamDefaultReader<Uint8Array> | null): Promise<void> {
  if (r) {
    await settle(r.cancel(), 800);
    try {
      r.releaseLock();
    } catch {
      /* already released */
    }
  }
  await settle(pendingWrite, 300);
  await settle(p.close(), 1200);
  if (port === p) port = null;
}

/** A read error or an unplugged port: disconnected, polling stopped, the reason shown. */
function lose(p: SerialPortLike, reason: string): void {
  if (port !== p || !scale.connected) return;
  stopPoll();
  scale.connected = false;
  clearReading();
  scale.error = TEXT_LOST_PREFIX + reason;
  const r = reader;
  reader = null;
  hooks.redraw(true);
  toast(`${scale.error.replace(/\.$/, '')}. Проверьте кабель и нажмите «Подключить весы».`, 8000);
  void release(p, r).then(() => hooks.redraw(true));
}

export async function disconnect(): Promise<void> {
  stopPoll();
  const p = port;
  const r = reader;
  reader = null;
  scale.connected = false;
  clearReading();
  scale.error = '';
  hooks.redraw(true);
  if (p) await release(p, r);
  hooks.redraw(true);
}

/** Manual fixing keeps the next steady reading from being written again to the next athlete. */
export function disarmAuto(): void {
  scale.auto = JE().disarmedAutoFix();
}
