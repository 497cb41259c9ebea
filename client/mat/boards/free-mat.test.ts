import { afterEach, describe, expect, it } from 'vitest';
import { html } from '../../foundation/kit/html';
import type { ScreenContext } from '../../foundation';
import { freeMatView, setFreeMatView, type FreeMat } from './free-mat';

const ctx = {} as ScreenContext;
const free: FreeMat = { mat: 2, next: null, waiting: html`<div>Ожидание схватки</div>` };

describe('the free mat view', () => {
  afterEach(() => setFreeMatView(null));

  it('shows what the registered view draws, with the mat and the waiting screen it was given', () => {
    const seen: FreeMat[] = [];
    setFreeMatView((_c, f) => {
      seen.push(f);
      return html`<div class="ad">${f.mat}</div>`;
    });
    expect(freeMatView(ctx, free).toString()).toBe('<div class="ad">2</div>');
    expect(seen).toEqual([free]);
  });

  it.each([
    ['no view', null],
    ['a view that gives way', () => null],
    ['a view that throws', () => {
      throw new Error('no media');
    }],
  ])('keeps the waiting screen with %s', (_what, view) => {
    setFreeMatView(view);
    expect(freeMatView(ctx, free)).toBe(free.waiting);
  });
});
