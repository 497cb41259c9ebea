// The screens other devices open, in the order the connection screen lists them, with their links.
import type { EffectiveSettings } from '../../model/documents';
import { matGenitive, roleLabel } from '../devices/roles';
import { infoBoardMats, matRangeText } from './info-boards';

export interface ScreenLink {
  /** The address fragment without "#": `turnir`, `tatami-2`, `info-3` … */
  screen: string;
  title: string;
  hint: string;
  /** '' when there is no address to give. */
  url: string;
  /** The link goes to the secure port (the mat panels, for the camera). */
  secure: boolean;
  /** Mat of the mat screens. */
  mat?: number;
  /** Scoreboards and boards only show; panels are worked on. */
  board: boolean;
}

export interface LinkBases {
  base: string;
  /** "https://<address>:<secure port>/" in hall mode with a secure port, else ''. */
  secure: string;
}

export function screenLinks(s: EffectiveSettings, b: LinkBases): ScreenLink[] {
  const judo = s.sport === 'judo';
  const mat = matGenitive(s.sport);
  const link = (screen: string): string => (b.base ? `${b.base}#${screen}` : '');
  const item = (screen: string, title: string, hint: string, board = false, matNo?: number): ScreenLink => {
    const l: ScreenLink = { screen, title, hint, url: link(screen), secure: false, board };
    if (matNo !== undefined) l.mat = matNo;
    return l;
  };
  const out: ScreenLink[] = [
    item('turnir', 'Секретарь — пульт', 'Компьютер секретаря: участники, жеребьёвка, итоги'),
    item('nagrada', 'Наградная группа — пульт', 'Призёры завершённых категорий: кого вызывать на награждение'),
    item(
      'glavsud',
      'Главный судья — пульт',
      `Все ${judo ? 'татами' : 'ковры'} сразу: текущие схватки, судьи, записки, протоколы и итоги`,
    ),
    item('vesy', 'Взвешивание — пульт', 'Планшет или ноутбук у весов: только взвешивание'),
  ];
  const mats = Math.max(1, Math.floor(Number(s.tatami) || 1));
  for (let n = 1; n <= mats; n++) {
    const panel = item(`tatami-${n}`, roleLabel(`tatami-${n}`, s), `Судья-секретарь ${mat} ${n}`, false, n);
    if (b.secure) {
      panel.url = `${b.secure}#tatami-${n}`;
      panel.secure = true;
    }
    out.push(
      panel,
      item(`tablo-${n}`, roleLabel(`tablo-${n}`, s), `Экран или телевизор у ${mat} ${n}`, true, n),
      item(`ruk-${n}`, roleLabel(`ruk-${n}`, s), '', false, n),
    );
  }
  out.push(
    item(
      'uchtablo',
      'Табло для участников',
      'Экран, планшет или телефон спортсмена и тренера: кнопки весовых категорий, по нажатию — шахматка веса. ' +
        'Открывается без разрешения — QR-код можно повесить в зале',
      true,
    ),
  );
  const boards = infoBoardMats(s);
  if (boards.length === 1) {
    out.push(item('info', 'Инфотабло', `Общий экран зала: схватки на всех ${judo ? 'татами' : 'коврах'} и результаты`, true));
  } else {
    boards.forEach((m, i) => {
      const range = matRangeText(m, s.sport);
      out.push(item(`info-${i + 1}`, `Инфотабло ${i + 1}`, range ? `Экран зала: ${range} и результаты` : 'Экран зала: результаты', true));
    });
  }
  return out;
}
