// The access rules as the shell consults them: write checks, screen forcing, navigation, the
// pending-window note and the heartbeat, and the `access` object of the bridge.
import { deviceId, state } from '../app-context';
import type { CollectionName } from '../../model/collections';
import type { Doc } from '../../model/documents';
import { EMPTY } from '../kit/html';
import { fragmentFor, parseFragment } from '../kit/routes';
import type { AccessPolicy } from '../shell/registry';
import {
  accessControlOn,
  activeRole,
  canWrite,
  currentRole,
  grantedRoles,
  isMain,
  isRevoked,
  ownGrant,
  pendingWant,
} from './access-rules';
import { currentFacts, storedDocs } from './access-facts';
import { deviceCode } from './device-code';
import { lastSeen } from './device-actions';
import { currentBeat, sendHeartbeat } from './heartbeat';
import { forceScreen, navByRole } from './screen-forcing';
import { pendingNote, waitingScreen } from './waiting-screen';

/** Published on the bridge as `access`. */
export const accessBridge = {
  get id(): string {
    return deviceId();
  },
  get want(): string {
    return currentFacts().want;
  },
  get beat(): number {
    return currentBeat();
  },
  get seen() {
    return lastSeen.seen;
  },
  get code(): string {
    return deviceCode(deviceId());
  },
  accessControlOn: () => accessControlOn(currentFacts()),
  isMain: () => isMain(currentFacts()),
  grantedRoles: () => grantedRoles(ownGrant(currentFacts())),
  activeRole: () => activeRole(currentFacts()),
  currentRole: () => currentRole(currentFacts()),
  /** Whether this window may write the document (null deletes); the hall server decides in the end. */
  mayWrite: (col: CollectionName, id: string, doc: Doc | null) => canWrite(currentFacts(), storedDocs(), col, id, doc),
};

/** For the screens of other parts: this device and what it may do. */
export const deviceAccess = accessBridge;

export const accessPolicy: AccessPolicy = {
  canWrite: (col, id, doc) => accessBridge.mayWrite(col, id, doc),
  gate(ctx) {
    const f = currentFacts();
    const forced = forceScreen(f, {
      route: ctx.ui.route,
      infoBoard: ctx.ui.infoBoard,
      infoN: Number(ctx.settings.infoN) || 1,
    });
    if (forced === 'wait') {
      return { waiting: waitingScreen({ code: deviceCode(f.deviceId), want: f.want, revoked: isRevoked(f) }, ctx.settings) };
    }
    return forced;
  },
  navRoutes: (routes) => navByRole(currentFacts(), routes),
  shows(route, ctx) {
    const want = parseFragment(fragmentFor(route, ctx.ui.tat, ctx.ui.infoBoard))?.want ?? '';
    const forced = forceScreen({ ...currentFacts(), want }, {
      route,
      infoBoard: ctx.ui.infoBoard,
      infoN: Number(ctx.settings.infoN) || 1,
    });
    return forced === null || (forced !== 'wait' && forced.route === route);
  },
  note(ctx) {
    const want = pendingWant(currentFacts());
    return want ? pendingNote(want, deviceCode(deviceId()), ctx.settings) : EMPTY;
  },
  heartbeat: sendHeartbeat,
  bridge: () => accessBridge,
};

/** Whether the devices table belongs on this page: the main computer under access control. */
export function showsDevicesTable(): boolean {
  const f = currentFacts();
  return accessControlOn(f) && isMain(f) && !!state.settings;
}
