// Offers a file to the user: through the host page's downloads service when there is one,
// else as a browser download.
import { errorCode, findHost, HOST_CODES, type HostDownloads } from '../host/host-page';
import { toast } from './toast';

export const TEXT_SAVE_RATE_LIMITED = 'Подтвердите или закройте предыдущее сохранение';
export const TEXT_SAVE_FORBIDDEN = 'Браузер запретил сохранение файла';

export type FileData = string | Uint8Array | ArrayBuffer | Blob;

/** Resolves true when the file was offered (false when the user or the browser declined it). */
export async function saveFile(name: string, data: FileData, mime = mimeOf(name)): Promise<boolean> {
  const host = findHost();
  if (host) {
    let downloads: HostDownloads | null = null;
    try {
      downloads = await host.use('downloads');
    } catch {
      downloads = null;
    }
    if (downloads && typeof downloads.save === 'function') {
      try {
        await downloads.save({ filename: name, data });
        return true;
      } catch (e) {
        const code = errorCode(e);
        if (code === HOST_CODES.declined) return false;
        if (code === HOST_CODES.rateLimited) {
          toast(TEXT_SAVE_RATE_LIMITED);
          return false;
        }
        // Any other failure of the host: the browser's own download still works.
      }
    }
  }
  return browserDownload(name, data, mime);
}

function browserDownload(name: string, data: FileData, mime: string): boolean {
  try {
    const blob = data instanceof Blob ? data : new Blob([data as BlobPart], { type: mime });
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.rel = 'noopener';
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    toast(`Файл ${name} сохранён`);
    return true;
  } catch {
    toast(TEXT_SAVE_FORBIDDEN);
    return false;
  }
}

function mimeOf(name: string): string {
  const ext = /\.([a-z0-9]+)$/i.exec(name)?.[1]?.toLowerCase() ?? '';
  const types: Record<string, string> = {
    html: 'text/html;charset=utf-8',
    json: 'application/json;charset=utf-8',
    csv: 'text/csv;charset=utf-8',
    txt: 'text/plain;charset=utf-8',
    png: 'image/png',
    zip: 'application/zip',
    xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  };
  return types[ext] ?? 'application/octet-stream';
}
