// The numbers of the bout rules.

/** Judo hold: ippon, and the hold ends by itself. Sambo hold: 4 points, and it ends by itself. */
export const HOLD_FULL_MS = 20_000;
/** Judo hold: waza-ari (ends by itself when the holder has a waza-ari). Sambo hold: 2 points. */
export const HOLD_HALF_MS = 10_000;
/** Judo hold: yuko; in golden score the hold ends by itself. */
export const HOLD_YUKO_MS = 5_000;
/** Sambo pain-hold limit. */
export const PAIN_LIMIT_MS = 60_000;
/** Judo: shido that give hansoku-make. */
export const SHIDO_OUT = 3;
/** Sambo: warnings that remove an athlete from the bout. */
export const SAMBO_WARN_OUT = 4;
/** Sambo: points of difference for a win by clear advantage. */
export const SAMBO_ADVANTAGE = 8;
/** Games, stage "s1": points for an early win. */
export const GAMES_EARLY = 3;
/** Games: penalties after which no further penalty is given. */
export const GAMES_PEN_MAX = 3;
/** Sambo repechage bouts: time cap, ms. */
export const SAMBO_REP_CAP_MS = 180_000;
/** No-show (sambo, games): one warning per this many ms … */
export const NO_SHOW_STEP_MS = 30_000;
/** … and defeat after this many. */
export const NO_SHOW_OUT_MS = 120_000;
/** Subtracted from the hall clock's seconds when forming `seq`. */
export const SEQ_EPOCH_S = 1_700_000_000;
/** Undo history kept per mat. */
export const UNDO_LIMIT = 40;
/** A jump of the mat clock larger than this while the state stays the same is smoothed away. */
export const SMOOTH_MS = 1_500;

/** Points the opponent receives for 0, 1, 2, 3 or more sambo warnings. */
export const SAMBO_PEN: readonly number[] = Object.freeze([0, 0, 1, 2]);
/** Points the opponent receives for 0, 1, 2, 3 or more games penalties. */
export const GAMES_PEN: readonly number[] = Object.freeze([0, 0, 1, 3]);
/** Labels of 0, 1, 2, 3 or more games penalties. */
export const GAMES_PEN_LABEL: readonly string[] = Object.freeze(['', 'З', '1П', '2П']);

/** Score kinds each sport counts (the sambo finishing kinds `tv`, `sub` and `act` are separate). */
export const SCORE_KINDS: Readonly<Record<string, readonly string[]>> = Object.freeze({
  judo: ['i', 'w', 'y', 's', 'h'],
  sambo: ['p4', 'p2', 'p1', 'w'],
  games: ['p', 'w'],
});

/** Win types of the sambo round-robin class "clean". */
export const SAMBO_CLEAN_TYPES: readonly string[] = Object.freeze(['chist', 'sub', 'adv', 'hansoku', 'snyat', 'fusen', 'kiken']);
