// What the screens of every feature use: the only module a feature imports from the foundation.
// How a screen is written is told in client/README.md.
export { state, ui, settings, store, deviceId, deviceKey, serverClock } from './app-context';
export { JE } from './je';
export type { EngineApi } from './je';
export * from '../model/collections';
export * from '../model/documents';
export * from '../model/ids';
export { referenceYear } from '../model/reference-year';
export { buildSport } from './build-sport';
export type { Store, StoreMode, PingInfo, WriteAction, WriteResult } from './store/types';
export { TEXT_NO_ACCESS } from './store/types';
export { localKeys } from './store/local-store';
// The screen kit: route records, safe markup, screen state, long lists.
export { defineRoute, routeRecord, routeIs, routesWhere, routeTitle, isRoute, parseFragment, fragmentFor } from './kit/routes';
export type { RouteRecord, FragmentRoute } from './kit/routes';
export { html, raw, join, attrs, options, field, labelled, escapeHtml, isSafeHtml, EMPTY } from './kit/html';
export type { SafeHtml, HtmlValue, Attrs } from './kit/html';
export { defineSlice } from './kit/slices';
export type { Slice } from './kit/slices';
export { rows, pinRow, WHOLE_LIST_MAX } from './kit/rows';
export { withGlyphs } from './kit/glyphs';
export { patch } from './kit/morph';
export { sortedValues } from './kit/sorted';
export { setText } from './kit/in-place';
export type { ScreenContext } from './kit/context';
export { matRead } from './shell/planned-routes';
export {
  registerActions,
  registerChanges,
  registerSubmits,
  registerAfterRender,
  registerPeriodic,
  registerResize,
  setAccessPolicy,
  setMatClockSync,
  setInfoBoardPicker,
  extendBridge,
  actions,
  access,
  PERIODS,
} from './shell/registry';
export type {
  Action,
  ChangeHandler,
  SubmitHandler,
  FieldElement,
  Names,
  AccessPolicy,
  GateDecision,
  AfterRenderSlot,
  PeriodicKind,
} from './shell/registry';
export { render, words, isTypingField, screenContext } from './shell/render';
export { navigate } from './shell/start';
export { toast, clearToast } from './shell/toast';
export { openModal, closeModal, confirmDialog, modalOpen } from './shell/modal';
export { saveFile } from './shell/save-file';
export type { FileData } from './shell/save-file';
export { displayName, printFlag, withPrintFlag } from './shell/names';
export { fullscreenButton, isFullscreen } from './shell/fullscreen';
export { audioContext, unlockAudio } from './shell/audio';
export { PRODUCT_TITLE } from './shell/header';
// Devices and access: this device, its roles and whether it may write a document; QR codes and links.
export { deviceAccess } from './devices/access-policy';
export { deviceCode } from './devices/device-code';
export { roleLabel, isDisplayRole, grantableRoles } from './devices/roles';
export { foldAttrs } from './devices/folds';
export { QRSVG } from './links/qr-access';
export { currentLinks, currentBases, currentChosenAddress } from './links/current-links';
export { infoBoardMats } from './links/info-boards';
export type { ScreenLink } from './links/screen-links';
export { templateBytes, TEMPLATE_NAME, XLSX_TYPE } from './entry-template';
// Engine types the screens name (types only: the engine's code is reached through JE()).
export type { CircleKey, RosterResult, ScaleSettings, AutoFixState, ScaleLogEntry, ScaleProtocol, ScaleReading, SportWords } from '../engine/index';
