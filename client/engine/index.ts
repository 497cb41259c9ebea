// The competition engine `JE`: pure operations over plain documents, shared by every screen.
// It is bundled as its own part of the page and published as the global `JE`; every engine
// module adds its exports here.
export { DEFAULT_SETTINGS, GAMES_EXTRA, SAMBO_CIRCLE, DEFAULT_TEAM_PTS, SPORT_IDS, groupName, normDisc, normSport, presetAges } from './presets';
export { DISC_NAMES, sportWords } from './sports';
export type { SportWords } from './sports';
