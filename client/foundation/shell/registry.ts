// The tables through which the screens of every part of the application plug into the shell.
// A feature folder registers its screens, actions and hooks from its own entry module; the shell
// only looks names up here.
import type { CollectionName, Replica } from '../model/collections';
import type { Doc, EffectiveSettings, MatDoc } from '../model/documents';
import type { Store } from '../store/types';
import type { Ui } from './ui-state';

export interface ScreenContext {
  state: Replica;
  ui: Ui;
  settings: EffectiveSettings;
  store: Store;
}

/** A screen returns the markup of the whole view area from the replica and the screen state. */
export type Screen = (ctx: ScreenContext) => string;
export type Action = (data: DOMStringMap, el: HTMLElement, ev: Event) => unknown;
export type FieldElement = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;
export type ChangeHandler = (el: FieldElement, ev: Event) => unknown;
export type SubmitHandler = (form: HTMLFormElement, ev: Event) => unknown;
export type KeyHandler = (ev: KeyboardEvent) => unknown;

const screens = new Map<string, Screen>();
/** The action table, published on the bridge object as `A`. */
export const actions: Record<string, Action> = {};
export const changes: Record<string, ChangeHandler> = {};
export const submits: Record<string, SubmitHandler> = {};
const keyHandlers = new Map<string, KeyHandler[]>();

export function registerScreen(route: string, screen: Screen): void {
  screens.set(route, screen);
}
export function screenFor(route: string): Screen | undefined {
  return screens.get(route);
}
export function registerActions(table: Record<string, Action>): void {
  Object.assign(actions, table);
}
export function registerChanges(table: Record<string, ChangeHandler>): void {
  Object.assign(changes, table);
}
export function registerSubmits(table: Record<string, SubmitHandler>): void {
  Object.assign(submits, table);
}
/** Keys of one screen; called only on its route, with no modal open and no field focused. */
export function registerKeys(route: string, handler: KeyHandler): void {
  keyHandlers.set(route, [...(keyHandlers.get(route) ?? []), handler]);
}
export function keysFor(route: string): KeyHandler[] {
  return keyHandlers.get(route) ?? [];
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
 * (12 s), the advertising check (500 ms), the device heartbeat (20 s), the automatic copy (10 min).
 */
export const PERIODS = { tick: 150, infoPage: 12_000, ads: 500, heartbeat: 20_000, autoCopy: 600_000 } as const;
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
  | { waiting: string }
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
  /** A note put in front of the view, or ''. */
  note(ctx: ScreenContext): string;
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
  note: () => '',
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
let matClockSync: (id: string, doc: MatDoc) => void = () => {};
export function setMatClockSync(fn: (id: string, doc: MatDoc) => void): void {
  matClockSync = fn;
}
export function syncMatClock(id: string, doc: MatDoc): void {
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
