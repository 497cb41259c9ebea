// The connection state as the header's status line shows it.
import type { Store } from './types';

export type StatusClass = 'ok' | 'warn' | 'bad';

export function statusOf(store: Pick<Store, 'mode' | 'fail' | 'readonly'> | null): { text: string; cls: StatusClass } {
  if (!store) return { text: 'Подключаемся…', cls: 'warn' };
  if (store.mode === 'local') return { text: 'Данные только в этом браузере', cls: 'warn' };
  if (store.mode === 'hall') {
    return store.fail ? { text: 'Нет связи с сервером зала', cls: 'bad' } : { text: 'Сеть зала подключена', cls: 'ok' };
  }
  if (store.readonly) return { text: 'Только просмотр', cls: 'warn' };
  if (store.fail) return { text: 'Нет связи с базой', cls: 'bad' };
  return { text: 'Общая база подключена', cls: 'ok' };
}

/** Display screens warn that what they show may be stale while the connection is lost. */
export function showsNetLost(store: Pick<Store, 'mode' | 'fail'> | null, route: string, displayRoutes: readonly string[]): boolean {
  return !!store && store.mode !== 'local' && store.fail && displayRoutes.includes(route);
}
