// The weigh-in: the list of the secretariat (`vzveshivanie`), the panel at the scales (`vesy`),
// typing weights, absent marks, adding athletes at the scales and fixing readings of the scales.
import { defineRoute, registerActions, registerChanges, registerSubmits, render, ui } from '../../foundation';
import { installScales, redrawBlock, setScaleHooks, updateReading } from '../scales';
import { addField, saveAddForm, toggleAddForm } from './add-form';
import { fixByHand, fixReading, installCursorMoves, putReading } from './fixing';
import { WEIGH_TABS } from './list';
import { panelScreen, weighinScreen } from './screen';
import { weighState } from './state';
import { installTyping, onWeightChange, toggleOut } from './typing';

export function installWeighin(): void {
  // Both lists keep rendering while weights are typed: the morph leaves the field being typed
  // into as it is, and every other row shows what other devices write meanwhile.
  defineRoute({ id: 'vzveshivanie', title: 'Взвешивание', nav: 40, live: 'typing', screen: weighinScreen, slice: weighState });
  defineRoute({ id: 'vesy', name: 'Взвешивание — пульт', live: 'typing', want: true, fullscreen: 'mode', screen: panelScreen, slice: weighState });
  installScales();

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

  setScaleHooks({
    redraw: (whole) => (whole ? redrawBlock() : updateReading()),
    autoFix: () => fixReading(true),
  });

  installTyping();
  installCursorMoves();
}
