// What the screens of every part of the application use from the foundation.
//
// A part of the application plugs in from its own folder, e.g. client/registration/index.ts:
//
//   import { registerScreen, registerActions, escapeHtml, store } from '../foundation';
//   registerScreen('uchastniki', (ctx) => `<section class="card">…${escapeHtml(ctx.settings.name)}…</section>`);
//   registerActions({ athleteDel: async (d) => { await store().del('athletes', d.id!); } });
//
// and client/app.ts imports that module once. Screens return markup from `ctx.state`, `ctx.ui`
// and `ctx.settings`; user actions reach them through data-act / data-chg / data-submit.
// Access rules (setAccessPolicy), the mat-clock synchroniser (setMatClockSync), after-render
// hooks, periodic timers and bridge members are plugged in the same way.
export { state, ui, settings, store, deviceId, serverClock } from './app-context';
export { JE } from './engine';
export type { EngineApi } from './engine';
export * from './model/collections';
export * from './model/documents';
export * from './model/ids';
export { referenceYear } from './model/settings';
export { buildSport } from './model/build-sport';
export type { Store, StoreMode, PingInfo, WriteAction } from './store/types';
export { TEXT_NO_ACCESS } from './store/types';
export { localKeys } from './store/local-store';
export {
  registerScreen,
  registerActions,
  registerChanges,
  registerSubmits,
  registerKeys,
  registerAfterRender,
  registerPeriodic,
  registerResize,
  setAccessPolicy,
  setMatClockSync,
  setInfoBoardPicker,
  extendBridge,
  actions,
  PERIODS,
} from './shell/registry';
export type {
  Screen,
  ScreenContext,
  Action,
  ChangeHandler,
  SubmitHandler,
  KeyHandler,
  AccessPolicy,
  GateDecision,
  AfterRenderSlot,
  PeriodicKind,
} from './shell/registry';
export { render, words, isTypingField } from './shell/render';
export { navigate } from './shell/start';
export { toast } from './shell/toast';
export { openModal, closeModal, confirmDialog, modalOpen } from './shell/modal';
export { saveFile } from './shell/save-file';
export type { FileData } from './shell/save-file';
export { escapeHtml } from './shell/escape';
export { displayName, printFlag, withPrintFlag } from './shell/names';
export { fullscreenButton, isFullscreen } from './shell/fullscreen';
export { audioContext } from './shell/audio';
export { PRODUCT_TITLE } from './shell/header';
export { ROUTES, MAT_ROUTES, DISPLAY_ROUTES, FULL_ROUTES, routeTitle } from './shell/routes';
// Devices and access: this device, its roles and whether it may write a document; QR codes and links.
export { deviceAccess } from './devices/access-policy';
export { deviceCode } from './devices/device-code';
export { roleLabel, isDisplayRole, grantableRoles } from './devices/roles';
export { QRSVG } from './links/qr-access';
export { currentLinks, currentBases } from './links/current-links';
export type { ScreenLink } from './links/screen-links';
