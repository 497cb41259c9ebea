// The tables through which the screens of every part of the application plug into the shell.
// A feature folder registers its screens, actions and hooks from its own entry module; the shell
// only looks names up here.
import type { CollectionName } from '../../model/collections';
import type { BoutState, Doc } from '../../model/documents';
import type { ScreenContext } from '../kit/context';
import { EMPTY, type SafeHtml } from '../kit/html';

export type { ScreenContext };

export type Action = (data: DOMStringMap, el: HTMLElement, ev: Event) => unknown;
export type FieldElement = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;
export type ChangeHandler = (el: FieldElement, ev: Event) => unknown;
export type SubmitHandler = (form: HTMLFormElement, ev: Event) => unknown;

/** The action table, published on the bridge object as `A`. */
export const actions: Record<string, Action> = {};
export const changes: Record<string, ChangeHandler> = {};
export const submits: Record<string, SubmitHandler> = {};

/** The names of a table, each as itself: templates write `data-act="${acts.editAth}"` and the compiler checks it. */
export type Names<T> = { readonly [K in keyof T]: K };

function add<T extends Record<string, unknown>>(into: Record<string, unknown>, kind: string, table: T): Names<T> {
  const names = {} as Record<string, string>;
  for (const [name, fn] of Object.entries(table)) {
    if (name in into) throw new Error(`${kind} "${name}" is registered twice`);
    into[name] = fn;
    names[name] = name;
  }
  return names as Names<T>;
}

/** Actions by name (`data-act`); each name once in the whole page. */
export function registerActions<T extends Record<string, Action>>(table: T): Names<T> {
  return add(actions, 'action', table);
}
/** Change handlers by name (`data-chg`). */
export function registerChanges<T extends Record<string, ChangeHandler>>(table: T): Names<T> {
  return add(changes, 'change handler', table);
}
/** Submit handlers by name (`data-submit`). */
export function registerSubmits<T extends Record<string, SubmitHandler>>(table: T): Names<T> {
  return add(submits, 'submit handler', table);
}

/** After-render hooks run in this order of slots. */
export const AFTER_RENDER_SLOTS = [
  'status',
  'clock',
  'fit',
  'ads',
  'adPreviews',
  'autoSend',
  'nagrada',
  'videoBox',
] as const;
export type AfterRenderSlot = (typeof AFTER_RENDER_SLOTS)[number];
export type AfterRenderHook = (ctx: ScreenContext) => void;
const afterRender = new Map<AfterRenderSlot, AfterRenderHook[]>();

export function registerAfterRender(slot: AfterRenderSlot, hook: AfterRenderHook): void {
  afterRender.set(slot, [...(afterRender.get(slot) ?? []), hook]);
}
export function afterRenderHooks(): AfterRenderHook[] {
  return AFTER_RENDER_SLOTS.flatMap((s) => afterRender.get(s) ?? []);
}

/**
 * The page's periodic timers: the display tick (150 ms), the information-board page turn
 * (12 s), the advertising check (500 ms), the device heartbeat (20 s), the automatic copy (10 min),
 * and the main computer's look at which devices are still on line (5 s).
 */
export const PERIODS = { tick: 150, infoPage: 12_000, ads: 500, heartbeat: 20_000, autoCopy: 600_000, online: 5_000 } as const;
export type PeriodicKind = keyof typeof PERIODS;
const periodic = new Map<PeriodicKind, Array<() => void>>();

export function registerPeriodic(kind: PeriodicKind, fn: () => void): void {
  periodic.set(kind, [...(periodic.get(kind) ?? []), fn]);
}
export function periodicHooks(kind: PeriodicKind): Array<() => void> {
  return periodic.get(kind) ?? [];
}

const resizeHooks: Array<() => void> = [];
export function registerResize(fn: () => void): void {
  resizeHooks.push(fn);
}
export function resizeHandlers(): Array<() => void> {
  return resizeHooks;
}

/** What the screen decided for this device before a render. */
export type GateDecision =
  /** Show this route (and mat or board), whatever the window asked for. */
  | { route: string; tat?: number; infoBoard?: number }
  /** Show only this markup (full page, no header): the device waits for access. */
  | { waiting: SafeHtml }
  /** Nothing to change. */
  | null;

/** Devices, roles and access: the client's mirror of the server's write rules and screen forcing. */
export interface AccessPolicy {
  /** Whether this window may write the document; a refused write changes nothing. */
  canWrite(col: CollectionName, id: string, doc: Doc | null): boolean;
  /** Picks the route before every render. */
  gate(ctx: ScreenContext): GateDecision;
  /** Routes whose buttons the header shows. */
  navRoutes(routes: string[], ctx: ScreenContext): string[];
  /** Whether this window, going to the route (and asking for it as its fragment would), is shown it. */
  shows(route: string, ctx: ScreenContext): boolean;
  /** A note put in front of the view (empty markup for none). */
  note(ctx: ScreenContext): SafeHtml;
  /** Sends the device heartbeat (at start, every 20 s and when the address fragment changes). */
  heartbeat(): void;
  /** The object published on the bridge as `access`. */
  bridge(): unknown;
}

/** Until access rules are plugged in, every window may do everything. */
const openAccess: AccessPolicy = {
  canWrite: () => true,
  gate: () => null,
  navRoutes: (routes) => routes,
  shows: () => true,
  note: () => EMPTY,
  heartbeat: () => {},
  bridge: () => ({}),
};
let accessPolicy: AccessPolicy = openAccess;
export function setAccessPolicy(p: AccessPolicy): void {
  accessPolicy = p;
}
export function access(): AccessPolicy {
  return accessPolicy;
}

/** The mat-clock synchroniser sees every mat document the store applies. */
let matClockSync: (id: string, doc: BoutState) => void = () => {};
export function setMatClockSync(fn: (id: string, doc: BoutState) => void): void {
  matClockSync = fn;
}
export function syncMatClock(id: string, doc: BoutState): void {
  matClockSync(id, doc);
}

/** Opens the information-board picker when the hall has several boards. */
let infoBoardPicker: ((ctx: ScreenContext) => boolean) | null = null;
export function setInfoBoardPicker(fn: (ctx: ScreenContext) => boolean): void {
  infoBoardPicker = fn;
}
export function pickInfoBoard(ctx: ScreenContext): boolean {
  return infoBoardPicker ? infoBoardPicker(ctx) : false;
}

/** Members that later parts add to the bridge object `window.__judo`. */
export const bridgeExtras: Record<string, unknown> = {};
export function extendBridge(members: Record<string, unknown>): void {
  Object.assign(bridgeExtras, members);
  const live = (globalThis as { __judo?: object }).__judo;
  if (live) Object.assign(live, members);
}
