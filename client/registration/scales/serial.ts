// The browser's serial interface as the scales block uses it, and the explanations shown when a
// page cannot reach it.

/** The members of a Web Serial port the block uses. */
export interface SerialPortLike extends EventTarget {
  readonly readable: ReadableStream<Uint8Array> | null;
  readonly writable: WritableStream<Uint8Array> | null;
  open(options: {
    baudRate: number;
    dataBits?: number;
    parity?: string;
    stopBits?: number;
    flowControl?: string;
  }): Promise<void>;
  close(): Promise<void>;
}

export interface SerialLike extends EventTarget {
  getPorts(): Promise<SerialPortLike[]>;
  requestPort(options?: unknown): Promise<SerialPortLike>;
}

/** The serial interface of this browser, or null (other browsers, or a page that is not secure). */
export function serialApi(): SerialLike | null {
  const s = (navigator as Navigator & { serial?: SerialLike }).serial;
  return s && typeof s.requestPort === 'function' && typeof s.getPorts === 'function' ? s : null;
}

/** Host names that mean this very computer. */
export function isOwnAddress(hostname: string): boolean {
  const h = hostname.toLowerCase().replace(/^\[|\]$/g, '');
  return h === 'localhost' || h.endsWith('.localhost') || h === '::1' || /^127\.\d+\.\d+\.\d+$/.test(h);
}

export interface PageAddress {
  protocol: string;
  hostname: string;
  host: string;
  port: string;
}

/** Why the scales cannot be connected here and what to do instead. */
export function noSerialText(loc: PageAddress): string {
  if (loc.protocol === 'http:' && !isOwnAddress(loc.hostname)) {
    return (
      `Страница открыта по сетевому адресу зала (${loc.host}), а по такому адресу браузер не даёт программам доступ к COM-порту. ` +
      `На компьютере, куда подключены весы, откройте программу локально: ярлык «Кварелт» на рабочем столе или адрес localhost:${loc.port || '8000'}` +
      ' — и весы подключатся. Остальные устройства работают по сети как обычно, вес на них вписывают вручную.'
    );
  }
  return (
    'Весы подключаются к одному компьютеру: откройте программу в Chrome или Microsoft Edge на Windows на том компьютере, куда подключён кабель весов. ' +
    'На планшете и телефоне COM-порт недоступен — вес вписывают вручную.'
  );
}

export const TEXT_NO_PORT =
  'Порт не выбран. Нажмите «Подключить весы» и выберите в списке порт, к которому подключён кабель весов (обычно COM3 или USB-SERIAL).';
export const TEXT_PORT_BUSY =
  'Порт весов занят. Чаще всего программа открыта во второй вкладке или окне и весы подключены там: нажмите в той вкладке «Отключить весы» или закройте её. Порт может держать и другая программа весов.';

const BUSY_RE = /already open|already in use|in use|failed to open|access denied|busy/i;

export function errorText(e: unknown): string {
  if (e instanceof Error || (e && typeof e === 'object' && 'message' in e)) {
    const m = String((e as { message: unknown }).message ?? '');
    if (m) return m;
  }
  return String(e ?? '');
}

export function isBusyError(message: string): boolean {
  return BUSY_RE.test(message);
}

/** The user closed the port chooser, or there is no port to choose. */
export function isNoPortError(e: unknown): boolean {
  const name = (e as { name?: unknown } | null)?.name;
  return name === 'NotFoundError' || name === 'AbortError';
}

/** Waits for a promise, at most `ms`; failures and time-outs are ignored. */
export async function settle(p: Promise<unknown> | undefined, ms: number): Promise<void> {
  if (!p) return;
  let timer: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([
    p.catch(() => undefined),
    new Promise<void>((resolve) => {
      timer = setTimeout(resolve, ms);
    }),
  ]);
  if (timer !== undefined) clearTimeout(timer);
}
