// The sample tournaments of the start screen ("Открыть пример", "Пробное соревнование (100)").
import { JE, deviceId, settings, store, toast } from '../../foundation';

export async function createSample(sport: string | undefined, big: boolean): Promise<void> {
  const plan = JE().demo({ sport: sport || settings().sport, big, deviceId: deviceId() });
  const s = store();
  await s.batch(plan.label, [
    () => s.set('meta', 'settings', plan.settings),
    ...plan.athletes.map((a) => () => s.set('athletes', a.id, a)),
  ]);
  toast(plan.message, 6000);
}
