// Printing and documents: the document machinery (./print), the protocol sheets, the start
// protocol, the award sheet, the mats' printouts and the screen "Печать". How a document is
// written and printed is told at the top of ./print/index.ts.
import { defineRoute, extendBridge, registerActions, registerChanges, render, type FieldElement } from '../foundation';
import { docActions } from './actions';
import { pechatChanges, pechatScreen } from './pechat/screen';
import { pechatState } from './pechat/state';
import { docHeader, officialsBlock, signatureBlock } from './print/header';
import { documentText } from './print/page';
import { printDocument } from './print/pipeline';
import { catView } from './protocol/context';
import { systemBody } from './protocol/systems';

export * from './print';
export { protocolSheet, chessDoc, startDoc, startSplitDoc, printable, chessFileOf } from './protocol/sheet';
export { docActions } from './actions';

export function installDocuments(): void {
  defineRoute({ id: 'pechat', title: 'Печать', nav: 140, headJudge: true, screen: pechatScreen, slice: pechatState });
  registerActions(docActions);
  const set = (patch: Partial<ReturnType<typeof pechatState.get>>) => {
    pechatState.set(patch);
    render();
  };
  registerChanges({
    [pechatChanges.pechatStage]: (el: FieldElement) => set({ stage: el.value, w: '' }),
    [pechatChanges.pechatAge]: (el: FieldElement) => set({ age: el.value, w: '' }),
    [pechatChanges.pechatW]: (el: FieldElement) => set({ w: el.value }),
  });
  // The team module prints its protocols through the same machinery.
  extendBridge({
    doc: {
      page: documentText,
      sign: { block: signatureBlock, officials: officialsBlock, header: docHeader },
      print: printDocument,
      bracket: (cat: Parameters<typeof catView>[0], ctx: Parameters<typeof catView>[1]) => systemBody(catView(cat, ctx)),
    },
  });
}
