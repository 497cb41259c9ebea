// Printing a document: the preview when one was asked for, a saved file inside a hosting site's
// frame (browsers do not print from there), otherwise an invisible frame that prints itself once
// its sheets are fitted, with the saved file as the fallback. The frames are sandboxed: the
// document runs in an origin of its own and can never reach the application.
import { closeModal, html, openModal, saveFile, toast, withPrintFlag } from '../../foundation';
import { documentText, type PrintDoc } from './page';

export const TEXT_SAVED_FOR_PRINT = (name: string): string => `Документ сохранён файлом ${name}. Откройте его — окно печати появится само.`;
export const PREVIEW_HINT = 'Закрыть — клавиша Esc';

/** The print frame is an A4 page at 96 dpi, out of sight. */
const FRAME_W = 794;
const FRAME_H = 1123;
/** How long a print frame stays. */
export const FRAME_KEEP_MS = 60_000;
/** Without a word from the frame by then (a big document fits in a few seconds), printing counts as failed. */
const FRAME_SILENT_MS = 45_000;

let previewAsked = false;

/** Runs a print action so that its document opens in the preview instead of printing. */
export function asPreview<T>(fn: () => T): T {
  previewAsked = true;
  try {
    return fn();
  } finally {
    previewAsked = false;
  }
}

/** Read once at the start of a print action (before any delay): was the preview asked for? */
export function previewWanted(): boolean {
  return previewAsked;
}

/** True inside a frame of another page (a hosting site): browsers do not print from there. */
export function inForeignFrame(): boolean {
  try {
    return window.self !== window.top;
  } catch {
    return true;
  }
}

/** Saves the document as a file that opens its print dialog by itself. */
export async function saveDocument(fileName: string, doc: PrintDoc): Promise<boolean> {
  return saveFile(fileName, documentText(doc, 'file'));
}

interface FrameJob {
  frame: HTMLIFrameElement;
  fileName: string;
  doc: PrintDoc;
  heard: boolean;
  printed: boolean;
  done: boolean;
  created: number;
}

const jobs = new Set<FrameJob>();
let listening = false;

function listen(): void {
  if (listening) return;
  listening = true;
  window.addEventListener('message', (ev) => {
    const data = ev.data as { zt?: unknown; what?: unknown } | null;
    if (!data || data.zt !== 'doc') return;
    for (const job of jobs) {
      if (ev.source !== job.frame.contentWindow) continue;
      job.heard = true;
      if (data.what === 'printed') {
        job.printed = true;
        if (Date.now() - job.created >= FRAME_KEEP_MS) drop(job);
      } else if (data.what === 'failed') {
        fallBack(job);
      }
    }
  });
}

function drop(job: FrameJob): void {
  job.done = true;
  jobs.delete(job);
  job.frame.remove();
}

function fallBack(job: FrameJob): void {
  if (job.done) return;
  drop(job);
  void saveDocument(job.fileName, job.doc);
}

function printInFrame(fileName: string, doc: PrintDoc): void {
  listen();
  const frame = document.createElement('iframe');
  frame.setAttribute('sandbox', 'allow-scripts allow-modals');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  frame.className = 'doc-print-frame';
  frame.dataset.file = fileName;
  // Out of sight but not off the screen: browsers stop rendering frames beyond the screen's
  // edge, and the document would never be fitted.
  frame.style.cssText = `position:fixed;left:0;top:0;width:${FRAME_W}px;height:${FRAME_H}px;border:0;opacity:0;pointer-events:none;z-index:-1`;
  const job: FrameJob = { frame, fileName, doc, heard: false, printed: false, done: false, created: Date.now() };
  jobs.add(job);
  frame.srcdoc = documentText(doc, 'frame');
  document.body.appendChild(frame);
  setTimeout(() => {
    if (!job.heard) fallBack(job);
  }, FRAME_SILENT_MS);
  // The dialog may still be open after a minute: then the frame goes once it has printed.
  setTimeout(() => {
    if (!job.done && (job.printed || !job.heard)) drop(job);
  }, FRAME_KEEP_MS);
}

/**
 * Prints a document: the preview when asked for (`opts.preview`), a saved file inside a hosting
 * site's frame, else the print frame (falling back to the saved file).
 */
export async function printDocument(fileName: string, doc: PrintDoc, opts: { preview?: boolean; plain?: boolean } = {}): Promise<void> {
  if (opts.preview) {
    previewDocument(doc.title, fileName, () => doc, opts.plain);
    return;
  }
  if (inForeignFrame()) {
    if (await saveDocument(fileName, doc)) toast(TEXT_SAVED_FOR_PRINT(fileName));
    return;
  }
  try {
    printInFrame(fileName, doc);
  } catch {
    await saveDocument(fileName, doc);
  }
}

let shown: { fileName: string; doc: PrintDoc } | null = null;

/**
 * The preview dialog: the title, "Печать" and "Закрыть" (the plain form: only the hint), and the
 * document in a sandboxed frame without its own button. Nothing opens when the builder gives none.
 */
export function previewDocument(title: string, fileName: string, builder: () => PrintDoc | null, plain = false): void {
  const doc = withPrintFlag(builder);
  if (!doc) return;
  shown = { fileName, doc };
  const text = documentText(doc, plain ? 'plain' : 'preview');
  openModal(
    html`<div class="doc-preview${plain ? ' plain' : ''}"><div class="row doc-preview-bar"><h2>${title}</h2>${
      plain
        ? html`<span class="mute">${PREVIEW_HINT}</span>`
        : html`<span class="row end"><button type="button" class="btn pri" data-act="docPrev">Печать</button><button type="button" class="btn" data-act="close">Закрыть</button></span>`
    }</div><iframe class="doc-frame${doc.landscape ? ' landscape' : ''}" sandbox="allow-scripts" title="${title}" srcdoc="${text}"></iframe></div>`,
    { wide: true, preview: true },
  );
}

/** "Печать" of the preview: the same document, printed without preview. */
export async function printShown(): Promise<void> {
  const s = shown;
  if (!s) return;
  closeModal();
  await printDocument(s.fileName, s.doc);
}
