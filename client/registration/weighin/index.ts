// The weigh-in: the list of the secretariat (`vzveshivanie`), the panel at the scales (`vesy`),
// typing weights, absent marks, adding athletes at the scales and fixing readings of the scales.
import { ui } from '../../foundation/app-context';
import {
  registerActions,
  registerAfterRender,
  registerChanges,
  registerPeriodic,
  registerScreen,
  registerSubmits,
} from '../../foundation/shell/registry';
import { render } from '../../foundation/shell/render';
import { redrawBlock, setScaleHooks, updateReading } from '../scales';
import { addField, saveAddForm, toggleAddForm } from './add-form';
import { fixByHand, fixReading, putReading } from './fixing';
import { WEIGH_TABS } from './list';
import { noteRendered, syncRows } from './live-rows';
import { panelScreen, weighinScreen } from './screen';
import { installTyping, onWeightChange, toggleOut } from './typing';

registerScreen('vzveshivanie', weighinScreen);
registerScreen('vesy', panelScreen);

registerActions({
  toggleOut: (d) => toggleOut(d.id),
  vesyF: (d) => {
    if (!d.f || !(WEIGH_TABS as readonly string[]).includes(d.f)) return;
    ui.wf = d.f;
    render();
  },
  vesyAdd: () => toggleAddForm(),
  sclFix: () => fixByHand(),
  sclPut: (d) => putReading(d.id),
});

registerChanges({
  wKg: (el) => onWeightChange(el as HTMLInputElement),
  vesyAddField: (el) => addField(el),
});

registerSubmits({
  vesyAddSave: (form) => saveAddForm(form),
});

registerAfterRender('status', () => noteRendered());
registerPeriodic('tick', () => syncRows());

setScaleHooks({
  redraw: (whole) => (whole ? redrawBlock() : updateReading()),
  autoFix: () => fixReading(true),
});

installTyping();
