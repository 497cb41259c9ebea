// The full-window layer that plays the advertising: black, above everything, the media fitted
// whole, and at the bottom the mat and its next pair when there is a bar. It walks the shown items
// in list order and starts again after the last; hiding stops playback and drops the media at once.
import { JE, type EngineApi } from '../foundation';
import { mediaAddress, type AdItem } from './media';

type AdsReadingOf = ReturnType<EngineApi['readAds']>;

export interface AdBar {
  /** "ТАТАМИ 2". */
  mat: string;
  /** "Приготовиться вес до 66 кг: Иванов И. — Петров П.", or "". */
  next: string;
}

/** Seconds before an item without a file is skipped, a failed video is skipped, a video is cut short. */
const MISSING_MS = 1500;
const VIDEO_ERROR_MS = 1000;
const VIDEO_LIMIT_MS = 600_000;

let layer: HTMLElement | null = null;
let box: HTMLElement | null = null;
let barEl: HTMLElement | null = null;
let visible = false;
let current: AdItem | null = null;
let timer: ReturnType<typeof setTimeout> | null = null;
/** Bumped on every step and on hiding: late answers of an earlier step are dropped. */
let generation = 0;
let reading: () => AdsReadingOf = () => JE().readAds(undefined);
let onClick: () => void = () => {};

export function layerVisible(): boolean {
  return visible;
}

function ensure(): HTMLElement {
  if (layer) return layer;
  layer = document.createElement('div');
  layer.id = 'adLayer';
  layer.className = 'ad-layer';
  layer.hidden = true;
  box = document.createElement('div');
  box.className = 'ad-media';
  barEl = document.createElement('div');
  barEl.className = 'ad-bar';
  const mat = document.createElement('b');
  mat.className = 'ad-mat';
  const next = document.createElement('span');
  next.className = 'ad-next';
  barEl.append(mat, next);
  layer.append(box, barEl);
  layer.addEventListener('click', () => onClick());
  document.body.appendChild(layer);
  return layer;
}

function clearTimer(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

function dropMedia(): void {
  if (!box) return;
  for (const v of box.querySelectorAll('video')) {
    v.pause();
    v.removeAttribute('src');
    v.load();
  }
  box.replaceChildren();
}

function after(ms: number, gen: number, fn: () => void): void {
  clearTimer();
  timer = setTimeout(() => {
    if (gen === generation) fn();
  }, ms);
}

/** The shown item after `it` in list order (the first when `it` is gone or null). */
function nextOf(it: AdItem | null): AdItem | null {
  const shown = reading().shown;
  if (!shown.length) return null;
  const i = it ? shown.findIndex((s) => s.id === it.id) : -1;
  return shown[(i + 1) % shown.length] ?? null;
}

function step(it: AdItem | null): void {
  const gen = ++generation;
  clearTimer();
  current = it;
  if (!it) {
    dropMedia();
    return;
  }
  const addr = mediaAddress(it);
  if (addr instanceof Promise) {
    void addr.then((a) => {
      if (gen === generation) play(it, a, gen);
    });
  } else play(it, addr, gen);
}

function play(it: AdItem, addr: string | null, gen: number): void {
  const next = () => step(nextOf(it));
  if (!addr || !box) {
    after(MISSING_MS, gen, next);
    return;
  }
  const old = box.firstElementChild as HTMLElement | null;
  if (it.type === 'video') {
    let v = old instanceof HTMLVideoElement && old.dataset.id === it.id ? old : null;
    if (!v) {
      dropMedia();
      v = document.createElement('video');
      v.dataset.id = it.id;
      v.muted = true;
      v.playsInline = true;
      v.preload = 'auto';
      v.src = addr;
      box.appendChild(v);
    } else v.currentTime = 0;
    v.onended = () => gen === generation && next();
    v.onerror = () => gen === generation && after(VIDEO_ERROR_MS, gen, next);
    void v.play().catch(() => {});
    after(VIDEO_LIMIT_MS, gen, next);
    return;
  }
  const same = old instanceof HTMLImageElement && old.dataset.id === it.id;
  if (!same) {
    dropMedia();
    const img = document.createElement('img');
    img.dataset.id = it.id;
    img.alt = '';
    img.onerror = () => gen === generation && after(MISSING_MS, gen, next);
    img.src = addr;
    box.appendChild(img);
  }
  after(JE().pictureMs(it, reading().when), gen, next);
}

/** Shows the layer (starting from the first shown item when it was hidden) with the bar, or none. */
export function showLayer(bar: AdBar | null, read: () => AdsReadingOf, click: () => void, preview = false): void {
  reading = read;
  onClick = click;
  const el = ensure();
  if (bar) {
    barEl!.hidden = false;
    const [mat, next] = barEl!.children as unknown as [HTMLElement, HTMLElement];
    if (mat.textContent !== bar.mat) mat.textContent = bar.mat;
    if (next.textContent !== bar.next) next.textContent = bar.next;
  } else barEl!.hidden = true;
  el.classList.toggle('with-bar', !!bar);
  // A television hides the pointer; a preview waits for a click on it.
  el.classList.toggle('preview', preview);
  // On a television a click asks for full screen, as the scoreboard under the layer does.
  if (preview) el.removeAttribute('data-act');
  else el.dataset.act = 'fs';
  if (!visible) {
    visible = true;
    el.hidden = false;
    step(nextOf(null));
    return;
  }
  // The list changed under the playing item: it gives way to the next shown one.
  if (!current || !reading().shown.some((s) => s.id === current!.id)) step(nextOf(current));
}

export function hideLayer(): void {
  if (!visible) return;
  visible = false;
  generation++;
  clearTimer();
  current = null;
  dropMedia();
  if (layer) layer.hidden = true;
}
