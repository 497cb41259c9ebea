// Printing for real in the document tests: the text a print frame was given, rendered by
// Chromium to an A4 PDF and read back with poppler's pdftotext and pdfinfo.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { expect } from 'vitest';

/** PDFs stay in DOCS_OUT when it is set (to look at them), else in a folder removed at exit. */
const OUT = process.env.DOCS_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'zt-docs-'));
if (!process.env.DOCS_OUT) process.on('exit', () => fs.rmSync(OUT, { recursive: true, force: true }));
fs.mkdirSync(OUT, { recursive: true });

export interface Printed<T = unknown> {
  /** What `probe` found in the fitted document. */
  probe?: T;
  file: string;
  pages: number;
  /** pdftotext's reading of the whole PDF. */
  text: string;
  /** Its layout reading (lines top to bottom, each left to right), one entry per page. */
  pageTexts: string[];
}

/**
 * Runs `act` and returns the text of the document the print frame got, once the frame has fitted
 * its sheets and asked for the print dialog.
 */
export async function printedByFrame(page: Page, act: () => Promise<unknown>, file?: string): Promise<string> {
  await page.evaluate(() => document.querySelectorAll('iframe.doc-print-frame').forEach((f) => f.remove()));
  await act();
  const el = await page.waitForSelector('iframe.doc-print-frame', { state: 'attached', timeout: 20_000 }).catch(async (e: Error) => {
    // Say what the page answered instead (a message of the action), not only that no frame came.
    throw new Error(`${e.message}; the page said: "${await page.textContent('#toast').catch(() => '')}"`);
  });
  expect(await el.getAttribute('sandbox')).toBe('allow-scripts allow-modals');
  if (file) expect(await el.getAttribute('data-file')).toBe(file);
  const frame = await el.contentFrame();
  await frame!.waitForFunction(() => !!document.documentElement.dataset.fitted, undefined, { timeout: 30_000 });
  return (await el.getAttribute('srcdoc')) ?? '';
}

/** Renders a document's text to an A4 PDF (page rules of the document) and reads it back. */
export async function toPdf<T = unknown>(context: BrowserContext, text: string, name: string, probe?: (p: Page) => Promise<T>): Promise<Printed<T>> {
  const p = await context.newPage();
  try {
    // The same document, without asking for the print dialog.
    await p.setContent(text.replace(/data-how="(frame|file)"/, 'data-how="preview"'), { waitUntil: 'load' });
    await p.waitForFunction(() => !!document.documentElement.dataset.fitted, undefined, { timeout: 30_000 });
    const found = probe ? await probe(p) : undefined;
    const file = path.join(OUT, `${name}.pdf`);
    fs.writeFileSync(path.join(OUT, `${name}.html`), text);
    await p.pdf({ path: file, format: 'A4', preferCSSPageSize: true, printBackground: true });
    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    const pages = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]);
    const all = execFileSync('pdftotext', ['-enc', 'UTF-8', file, '-'], { encoding: 'utf8' });
    const layout = execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', file, '-'], { encoding: 'utf8' });
    return { file, pages, text: all, pageTexts: layout.split('\f').slice(0, pages), probe: found };
  } finally {
    await p.close();
  }
}

/** The PDF's first page as a PNG beside it (for looking at; never asserted). */
export function pageImage(pdf: string, first = 1, last = first): string[] {
  const base = pdf.replace(/\.pdf$/, '');
  execFileSync('pdftoppm', ['-png', '-r', '110', '-f', String(first), '-l', String(last), pdf, base]);
  return fs.readdirSync(path.dirname(pdf)).filter((f) => f.startsWith(path.basename(base)) && f.endsWith('.png'));
}

/** Every needle occurs, each after the one before (white space and case ignored: small capitals and letter spacing split words). */
export function expectInOrder(text: string, needles: readonly string[]): void {
  const flat = text.replace(/\s+/g, '').toLowerCase();
  let at = 0;
  for (const n of needles) {
    const i = flat.indexOf(n.replace(/\s+/g, '').toLowerCase(), at);
    if (i < 0) throw new Error(`"${n}" is missing after position ${at}; the text there: "${flat.slice(at, at + 300)}"`);
    at = i + n.replace(/\s+/g, '').length;
  }
}

/**
 * The text of each of `n` equal vertical strips of a page's printable width (side margins `mm`),
 * read strip by strip: the columns of a grid, each in its own reading order.
 */
export function stripTexts(pdf: string, pageNo: number, n: number, mm: number): string[] {
  const info = execFileSync('pdfinfo', ['-f', String(pageNo), '-l', String(pageNo), pdf], { encoding: 'utf8' });
  const m = /Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+)/.exec(info) ?? /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info);
  const [w, h] = [Number(m![1]), Number(m![2])];
  const margin = (mm / 25.4) * 72;
  const strip = (w - 2 * margin) / n;
  return Array.from({ length: n }, (_, i) =>
    execFileSync(
      'pdftotext',
      ['-enc', 'UTF-8', '-f', String(pageNo), '-l', String(pageNo), '-x', String(Math.floor(margin + i * strip)), '-y', '0', '-W', String(Math.ceil(strip)), '-H', String(Math.ceil(h)), pdf, '-'],
      { encoding: 'utf8' },
    ),
  );
}
