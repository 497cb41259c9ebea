// Outside the hall network: the section that hands out the hall network as one archive.
import { state } from '../app-context';
import { templateBytes, TEMPLATE_NAME } from '../entry-template';
import { html, type SafeHtml } from '../kit/html';
import { defineSlice } from '../kit/slices';
import { saveFile } from '../shell/save-file';
import { toast } from '../shell/toast';
import type { FieldElement } from '../shell/registry';
import { foldAttrs } from '../devices/folds';
import type { ArchiveFile } from '../../engine/index';
import { JE } from '../je';
import { hallDataFile } from './hall-data';
import { decodeBase64, pageHallFiles, type HallFiles } from './hall-files';
import { rebuiltPage } from './page-source';

export const TEXT_ARCHIVE_FAILED = 'Не удалось собрать архив сети зала';

/** Whether the current tournament goes into the archive: ticked by default when it has entries. */
function carryTournament(): boolean {
  const chosen = hallSetup.get().carry;
  return chosen ?? Object.keys(state.athletes).length > 0;
}

/** The secretary's choice of carrying the tournament along, until they change it. */
export const hallSetup = defineSlice<{ carry: boolean | null }>('hallSetup', () => ({ carry: null }));

export function hallSetupSection(hf: HallFiles, hasBase: boolean): SafeHtml {
  const carry = carryTournament();
  const title = hasBase ? 'Работа без интернета: установить сеть зала' : 'Установить сеть зала';
  const steps = [
    'Распакуйте архив на компьютере, который будет сервером зала.',
    // The archive carries the Windows server program.
    'Один раз запустите «razreshit-v-brandmauere.bat» и согласитесь на запрос Windows, затем запустите «start.bat».',
    `На этом же компьютере откройте в браузере его собственный адрес: http://localhost:${hf.port} — он станет главным компьютером, ` +
      'а в шапке программы появится «Сеть зала подключена».',
    'QR-коды для пультов, табло и телевизоров — в разделе «Подключение устройств».',
  ];
  return html`<section class="card hall-setup" id="hall-setup"><details${foldAttrs('hallSetup', !hasBase)}><summary><h2>${title}</h2></summary><p>Сеть зала связывает все устройства без интернета: один компьютер в зале работает сервером, пульты, табло и телевизоры подключаются к нему по Wi-Fi через обычный роутер.</p><label class="check"><input type="checkbox" id="hall-carry" data-chg="hallCarry"${
    carry ? html` checked` : ''
  }> Перенести в сеть зала текущий турнир (участники, жеребьёвка, результаты)</label><div class="row"><button type="button" class="btn pri" data-act="hallDownload">Скачать сеть зала</button><span class="mute">архив ${hf.dir}.zip</span></div><ol class="steps">${steps.map(
    (s) => html`<li>${s}</li>`,
  )}</ol><p class="mute">Подробная инструкция — в файле README.txt внутри архива. История прошлых турниров остаётся в этом браузере; нужные можно перенести через «История» → «Загрузить копию».</p></details></section>`;
}

export function hallCarry(el: FieldElement): void {
  hallSetup.set({ carry: (el as HTMLInputElement).checked });
}

const utf8 = new TextEncoder();

/** Everything the archive holds, in its order: the hall files by name, the page, the template, the data. */
export function archiveFiles(hf: HallFiles, page: string, template: Uint8Array | null, data: string | null): ArchiveFile[] {
  const files: ArchiveFile[] = Object.keys(hf.files)
    .sort()
    .map((name) => ({
      name,
      data: hf.b64.includes(name) ? decodeBase64(hf.files[name]!) : utf8.encode(hf.files[name]!),
      executable: JE().isExecutable(name),
    }));
  const add = (name: string, bytes: Uint8Array): void => {
    if (!files.some((f) => f.name === name)) files.push({ name, data: bytes, executable: false });
  };
  add('index.html', utf8.encode(page));
  if (template) add(TEMPLATE_NAME, template);
  if (data !== null) add('turnir-data.json', utf8.encode(data));
  return files;
}

export async function hallDownload(): Promise<void> {
  const hf = pageHallFiles();
  if (!hf) return;
  let zip: Uint8Array;
  try {
    const page = rebuiltPage();
    if (!page) throw new Error('the page could not be rebuilt');
    const data = carryTournament() ? hallDataFile(state) : null;
    zip = JE().buildHallArchive(hf.dir, archiveFiles(hf, page, templateBytes(), data), ['arhiv'], new Date());
  } catch {
    toast(TEXT_ARCHIVE_FAILED);
    return;
  }
  await saveFile(`${hf.dir}.zip`, zip);
}
