// Advertising on the displays: the list and its moments, when a display shows them, the slides.
export { AD_MOMENTS, AD_RANGES, momentEntry, pictureMs, pictureSecEntry, readAds, readMoments } from './moments';
export type { AdItem, AdMoments, AdType, AdsReading } from './moments';
export { NO_INTERLUDE, infoAdShown, infoPageTurn, tabloAdShown } from './showing';
export type { AdMatMoment, AdMatSituation, Interlude } from './showing';
export { STD_SLIDES, adSizeText, slideDef, slideLayout, slideLines, wrapRows } from './slides';
export type { SlideDef, SlideFacts, SlideLineLayout } from './slides';
