// Bout video recording on the mat panels: the camera of the panel's device records every bout of
// its mat, from the first "Hajime" to a few seconds after the end, with the score painted in.
// It reads the bout states and listens to the panel's bout events; it never writes a document.
import {
  closeModal,
  extendBridge,
  registerActions,
  registerAfterRender,
  registerChanges,
  render,
  toast,
  ui,
  type FieldElement,
} from '../../foundation';
import { onBoutEvent } from '../board-binding';
import { setPanelVideoBar } from '../panel';
import { refreshBox, refreshStatus, videoBar } from './box';
import { closeBroadcast, openBroadcast, rebindBroadcast } from './broadcast';
import { cameraAvailable } from './cameras';
import { PLAYER_ID, TEXT_EMPTY, openList, openReplay } from './dialogs';
import { prefs, type Layout } from './prefs';
import {
  CONTROL_MS,
  TEXT,
  autoCheck,
  cameraOff,
  cameraOn,
  changed,
  control,
  matWords,
  onRecorderChange,
  rec,
  saveHere,
  secondOff,
  secondOn,
  send,
  startRecording,
  stopRecording,
} from './recorder';
import { pickFolder } from './saving';

const byUrl = (u: string | undefined) => (u ? rec.list.find(u) : undefined);
const listOpen = () => !!document.getElementById('vidList');

async function restartCamera(): Promise<void> {
  const mat = rec.mat || ui.tat;
  cameraOff(false);
  await cameraOn(mat, false);
}

const actions = {
  vidOn: (d: DOMStringMap) => void cameraOn(Number(d.t) || ui.tat, false),
  vidOff: () => {
    closeBroadcast();
    cameraOff(true);
  },
  vidMove: (d: DOMStringMap) => {
    const n = Number(d.t) || ui.tat;
    const w = matWords();
    if (rec.current) {
      toast(`Идёт запись схватки ${w.matGen} ${rec.mat}. Перевести камеру можно после её окончания.`, 6000);
      return;
    }
    rec.mat = n;
    rec.endT = 0;
    toast(`Камера теперь пишет ${w.matLower} ${n}`);
    changed();
  },
  vidAutoToggle: () => {
    const on = !prefs.autocam();
    prefs.setAutocam(on);
    rec.manualOff = false;
    changed();
    if (on) void autoCheck(true);
  },
  vidRecToggle: () => {
    if (!rec.on) {
      toast(TEXT.camFirst);
      return;
    }
    if (rec.current) {
      stopRecording();
      return;
    }
    const w = matWords();
    startRecording({ key: `manual-${Date.now()}`, title: 'Ручная запись', a: 'ruchnaya', b: 'zapis', weight: '', cat: `${w.mat} ${rec.mat}`, manual: true });
  },
  vid2: async () => {
    if (!rec.on) return toast(TEXT.camFirst);
    if (rec.current) return toast(TEXT.rec2);
    if (rec.stream2) return secondOff(TEXT.second2off);
    await secondOn();
  },
  vidTv: () => openBroadcast(changed),
  vidReplay: () => {
    if (!openReplay(rec.list.all()[0])) toast(TEXT_EMPTY);
  },
  vidList: () => void openList(),
  vidWatch: (d: DOMStringMap) => void openReplay(byUrl(d.u)),
  vidSave: async (d: DOMStringMap) => {
    const r = byUrl(d.u);
    if (r) await saveHere(r);
  },
  vidResend: async (d: DOMStringMap) => {
    const r = byUrl(d.u);
    if (r) await send(r);
  },
  vidPickDir: async () => {
    const h = await pickFolder();
    if (!h) return;
    rec.folder = h;
    toast(`Видео схваток будет сохраняться в папку «${h.name}» на этом устройстве`);
    changed();
  },
  vidSeek: (d: DOMStringMap) => {
    const v = document.getElementById(PLAYER_ID) as HTMLVideoElement | null;
    if (v) v.currentTime = Math.max(0, v.currentTime + (Number(d.d) || 0));
  },
  vidRate: (d: DOMStringMap) => {
    const v = document.getElementById(PLAYER_ID) as HTMLVideoElement | null;
    if (v) v.playbackRate = Number(d.r) || 1;
  },
};

const checked = (el: FieldElement) => (el as HTMLInputElement).checked;

const fieldChanges = {
  vidOptSave: (el: FieldElement) => {
    prefs.setSave(checked(el));
    changed();
  },
  vidOptCam: (el: FieldElement) => {
    prefs.setAutocam(checked(el));
    rec.manualOff = false;
    changed();
    if (checked(el)) void autoCheck(true);
  },
  vidCam: (el: FieldElement) => {
    prefs.setDev(el.value);
    if (rec.on && !rec.current) void restartCamera();
  },
  vidCam2: async (el: FieldElement) => {
    if (rec.current) {
      toast(TEXT.rec2);
      changed();
      return;
    }
    prefs.setDev2(el.value);
    prefs.setTwo(!!el.value);
    if (rec.stream2) secondOff(TEXT.second2off, true);
    if (el.value && rec.on) await secondOn();
  },
  vidLayout: (el: FieldElement) => {
    prefs.setLayout((el.value === 'pip' ? 'pip' : 'side') as Layout);
    if (rec.current) toast(TEXT.layoutLater);
  },
};

export function installVideo(): void {
  registerActions(actions);
  registerChanges(fieldChanges);
  setPanelVideoBar(videoBar);
  registerAfterRender('videoBox', (ctx) => refreshBox(ctx.ui.route));
  let shown = '';
  onRecorderChange(() => {
    rebindBroadcast();
    // The panel bar and the box follow the recorder; upload progress moves only the status line.
    const sig = `${rec.on}|${rec.mat}|${!!rec.current}|${!!rec.stream2}|${prefs.autocam()}|${rec.list.all().length}`;
    if (sig !== shown) {
      shown = sig;
      render();
      refreshBox(ui.route);
    } else {
      refreshBox(ui.route);
      refreshStatus();
    }
    if (listOpen()) void openList();
  });
  // The bout events of this panel act at once; the 700 ms control covers the rest.
  onBoutEvent((e) => {
    if (rec.on && e.mat === rec.mat) control();
  });
  setInterval(() => void autoCheck(false), CONTROL_MS);
  navigator.mediaDevices?.addEventListener?.('devicechange', () => {
    if (!cameraAvailable()) return;
    void autoCheck(true);
    if (listOpen()) void openList();
  });
  extendBridge({
    video: {
      rec,
      setBudget: (bytes: number) => rec.list.setBudget(bytes),
      list: () => rec.list.all().map(({ blob, ...r }) => ({ ...r, size: blob.size })),
      close: () => closeModal(),
    },
  });
}
