// This device's video preferences, kept in the browser's local storage.
export const PREF_KEYS = {
  save: 'judo-vid-auto',
  autocam: 'judo-vid-autocam',
  dev: 'judo-vid-dev',
  two: 'judo-vid-two',
  dev2: 'judo-vid-dev2',
  layout: 'judo-vid-layout',
} as const;

export type Layout = 'side' | 'pip';

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    if (value === '') localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    /* storage refused (private mode): the choice lasts for this page only */
  }
}

export const prefs = {
  /** Save each bout's video on this device as soon as it ends (on unless "0"). */
  save: () => read(PREF_KEYS.save) !== '0',
  setSave: (on: boolean) => write(PREF_KEYS.save, on ? '1' : '0'),
  /** Switch the camera on by itself when one is connected (on unless "0"). */
  autocam: () => read(PREF_KEYS.autocam) !== '0',
  setAutocam: (on: boolean) => write(PREF_KEYS.autocam, on ? '1' : '0'),
  dev: () => read(PREF_KEYS.dev) ?? '',
  setDev: (id: string) => write(PREF_KEYS.dev, id),
  two: () => read(PREF_KEYS.two) === '1',
  setTwo: (on: boolean) => write(PREF_KEYS.two, on ? '1' : '0'),
  dev2: () => read(PREF_KEYS.dev2) ?? '',
  setDev2: (id: string) => write(PREF_KEYS.dev2, id),
  layout: (): Layout => (read(PREF_KEYS.layout) === 'pip' ? 'pip' : 'side'),
  setLayout: (l: Layout) => write(PREF_KEYS.layout, l),
};
