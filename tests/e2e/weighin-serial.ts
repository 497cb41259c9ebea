// A scripted serial port put in place of the browser's serial interface before the page loads.
// The test plays the scales: it sets the weight they show, answers the page's requests, pulls the
// plug, or makes the port busy; the page sees only the ordinary Web Serial calls.
import type { BrowserContext, Page } from 'playwright-core';

export interface FakeSerialState {
  /** What the scales show; null: they do not answer. */
  weight: { kg: number; stable: boolean } | null;
  /** Answers of protocol 2 arrive in two pieces. */
  split: boolean;
  granted: boolean;
  busy: boolean;
  cancelChooser: boolean;
  opens: number;
  closes: number;
  chooserShown: number;
  lastOpen: Record<string, unknown> | null;
  writes: number[][];
  /** When each write came and when the port was last opened (performance.now() of the page). */
  writeTimes: number[];
  openedAt: number;
  isOpen: boolean;
}

declare global {
  interface Window {
    __serial: FakeSerialState & { port: { push(b: number[]): void; unplug(): void; fail(name: string, message: string): void } };
  }
}

/** Runs inside the page before its scripts. */
function fakeSerial(): void {
  const state = {
    weight: null as { kg: number; stable: boolean } | null,
    split: true,
    granted: false,
    busy: false,
    cancelChooser: false,
    opens: 0,
    closes: 0,
    chooserShown: 0,
    lastOpen: null as Record<string, unknown> | null,
    writes: [] as number[][],
    writeTimes: [] as number[],
    openedAt: 0,
    isOpen: false,
    port: null as unknown as FakePort,
  };

  function mk2Frame(kg: number, stable: boolean): number[] {
    const g = Math.round(Math.abs(kg) * 1000);
    return [stable ? 0x80 : 0x00, 0x00, g & 0xff, (g >> 8) & 0xff, ((g >> 16) & 0x7f) | (kg < 0 ? 0x80 : 0)];
  }

  class FakePort extends EventTarget {
    readable: ReadableStream<Uint8Array> | null = null;
    writable: WritableStream<Uint8Array> | null = null;
    private ctrl: ReadableStreamDefaultController<Uint8Array> | null = null;

    async open(options: Record<string, unknown>): Promise<void> {
      if (this.readable) throw new DOMException('The port is already open.', 'InvalidStateError');
      if (state.busy) throw new DOMException('Failed to open serial port.', 'NetworkError');
      state.lastOpen = options;
      state.opens++;
      state.openedAt = performance.now();
      state.isOpen = true;
      this.readable = new ReadableStream<Uint8Array>({
        start: (c) => {
          this.ctrl = c;
        },
        cancel: () => {
          this.ctrl = null;
        },
      });
      this.writable = new WritableStream<Uint8Array>({
        write: (chunk) => {
          state.writes.push(Array.from(chunk));
          state.writeTimes.push(performance.now());
          if (chunk.length === 1 && chunk[0] === 0x4a && state.weight) {
            const f = mk2Frame(state.weight.kg, state.weight.stable);
            if (state.split) {
              setTimeout(() => this.push(f.slice(0, 2)), 5);
              setTimeout(() => this.push(f.slice(2)), 25);
            } else setTimeout(() => this.push(f), 5);
          }
        },
      });
    }

    async close(): Promise<void> {
      // As the real port: a locked stream keeps it open.
      if (this.readable?.locked || this.writable?.locked) throw new TypeError('Cannot close a locked stream');
      this.readable = null;
      this.writable = null;
      this.ctrl = null;
      state.closes++;
      state.isOpen = false;
    }

    push(bytes: number[]): void {
      try {
        this.ctrl?.enqueue(Uint8Array.from(bytes));
      } catch {
        /* stream closed */
      }
    }

    /** A line error while reading (the stream errors, the port stays). */
    fail(name: string, message: string): void {
      this.ctrl?.error(new DOMException(message, name));
      this.ctrl = null;
    }

    unplug(): void {
      const c = this.ctrl;
      this.ctrl = null;
      this.readable = null;
      this.writable = null;
      state.isOpen = false;
      c?.error(new DOMException('The device has been lost.', 'NetworkError'));
      this.dispatchEvent(new Event('disconnect'));
    }
  }

  state.port = new FakePort();
  const serial = Object.assign(new EventTarget(), {
    getPorts: async () => (state.granted ? [state.port] : []),
    requestPort: async () => {
      state.chooserShown++;
      if (state.cancelChooser) throw new DOMException('No port selected by the user.', 'NotFoundError');
      state.granted = true;
      return state.port;
    },
  });
  Object.defineProperty(Navigator.prototype, 'serial', { configurable: true, get: () => serial });
  (window as unknown as { __serial: typeof state }).__serial = state;
}

/** Every page of the context gets the scripted port. */
export async function installFakeSerial(context: BrowserContext): Promise<void> {
  await context.addInitScript(fakeSerial);
}

/** A page whose browser has no serial interface at all. */
export async function removeSerial(page: Page): Promise<void> {
  await page.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'serial', { configurable: true, get: () => undefined });
  });
}

export async function setWeight(page: Page, kg: number | null, stable = true): Promise<void> {
  await page.evaluate(([k, s]) => {
    window.__serial.weight = k === null ? null : { kg: k as number, stable: s as boolean };
  }, [kg, stable] as const);
}

export async function serialState(page: Page): Promise<Omit<FakeSerialState, 'port'>> {
  return page.evaluate(() => {
    const { port: _port, ...rest } = window.__serial as any;
    return JSON.parse(JSON.stringify(rest));
  });
}

export async function pushBytes(page: Page, bytes: number[] | string): Promise<void> {
  await page.evaluate((b) => {
    window.__serial.port.push(typeof b === 'string' ? Array.from(new TextEncoder().encode(b)) : b);
  }, bytes);
}

export async function unplug(page: Page): Promise<void> {
  await page.evaluate(() => window.__serial.port.unplug());
}
