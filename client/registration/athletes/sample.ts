// The sample tournaments of the start screen ("Открыть пример", "Пробное соревнование (100)").
import { deviceId, settings, store } from '../../foundation/app-context';
import { JE } from '../../foundation/engine';
import { toast } from '../../foundation/shell/toast';

export async function createSample(sport: string | undefined, big: boolean): Promise<void> {
  const plan = JE().demo({ sport: sport || settings().sport, big, deviceId: deviceId() });
  const s = store();
  await s.batch(plan.label, [
    () => s.set('meta', 'settings', plan.settings),
    ...plan.athletes.map((a) => () => s.set('athletes', a.id, a)),
  ]);
  toast(plan.message, 6000);
}
