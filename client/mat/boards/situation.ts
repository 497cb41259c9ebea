// What a layer over the scoreboard (advertising) needs to know of its mat: whether a bout is on,
// when the ended bout ended by the hall clock, and the next pair to announce.
import { JE, words, type ScreenContext } from '../../foundation';
import { endSeenAt, hallNow } from './clock';
import { nextBout, pairOfItem, type Pair } from './data';

export interface TabloSituation {
  mat: number;
  /** "free": no bout; "ready": a pair called; "end": the bout ended; "on": the bout is on (never covered). */
  situation: ReturnType<ReturnType<typeof JE>['matSituation']>;
  /** Hall clock now, and when the bout on the mat ended (null unless ended). */
  hall: number;
  endAt: number | null;
  /** "Татами 2". */
  matName: string;
  next: Pair | null;
}

export function tabloSituation(ctx: ScreenContext): TabloSituation {
  const je = JE();
  const mat = ctx.ui.tat;
  const s = je.boutOf(ctx.state.tatami[`t${mat}`]);
  const hall = hallNow();
  const situation = je.matSituation(s);
  const endAt = s && situation === 'end' ? (typeof s.endAt === 'number' ? s.endAt : endSeenAt(mat, s.catId, s.matchId, hall)) : null;
  const it = nextBout(ctx, mat, hall);
  return { mat, situation, hall, endAt, matName: `${words().mat} ${mat}`, next: it ? pairOfItem(ctx, it) : null };
}
