// What every paper of the set is built from: the tournament's documents at the moment of the request.
import { settings, state, type Athlete, type Category, type EffectiveSettings } from '../foundation';

export interface ReportInput {
  settings: EffectiveSettings;
  athletes: Readonly<Record<string, Athlete>>;
  cats: Readonly<Record<string, Category>>;
}

export const liveInput = (): ReportInput => ({ settings: settings(), athletes: state.athletes, cats: state.cats });
