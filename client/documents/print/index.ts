// The document machinery every printed paper goes through.
//
// How a document is written and printed:
//
//   import { docHeader, officialsBlock, printDocument, previewWanted, type PrintDoc } from '../print';
//
//   function crewDoc(ctx: ScreenContext): PrintDoc | null {
//     if (!anything) return null;                        // the action then says why ("Сначала …")
//     return {
//       title: 'Распределение судей по татами',          // <title> and the preview's heading
//       landscape: false,                                // A4 portrait (default) or landscape
//       body: html`<section class="doc-flow">            // one section per sheet: doc-flow flows over
//         ${docHeader('Распределение судей по татами')}   //   pages; doc-sheet data-fit="1" is one fixed
//         <table>…${name}…</table>                        //   sheet whose .doc-body > .doc-inner is
//         <footer>${signatureBlock([[ROLE_CHIEF, names]])}</footer>   //   scaled to fit its page
//       </section>`,
//     };
//   }
//   registerActions({ crewPrint: () => { const doc = crewDoc(screenContext()); doc ? printDocument('sudi-kovry.html', doc, { preview: previewWanted() }) : toast('…'); } });
//
// - Build the body with `html` only: every value is escaped, so a name holding markup prints as
//   text. Never `raw()` data. The document allows only its own script (a nonce in its policy).
// - Names: athletes in full (`wholeName`), officials in the short form (`officialName`, done by
//   `signatureBlock`). Officials come from `officialNames(role, settings)`: the judges' panel
//   plugs its own reading in with `setOfficialsSource`, otherwise the settings' officials stand.
// - An action whose name starts with a print prefix (`print…`, `chess…`, `crewPrint`, …) runs
//   with the print flag; a "Посмотреть" button is `data-act="prView" data-a="<action>"`, and the
//   action passes `previewWanted()` (read before any delay) to `printDocument`.
// - `printDocument` shows the preview, or saves the file inside a hosting site's frame, or prints
//   through a sandboxed invisible frame, falling back to the file. `saveDocument` saves only.
// - Styles: put the document's rules in a .css file of the feature (it joins the page's style
//   sheet, which every document carries); page rules (A4, margins) come with `landscape`.
// - Fitting waits for `document.fonts.ready`; offline a document names local fonts only.
export type { PrintDoc, DocUse } from './page';
export { documentText, webFontHref } from './page';
export { docHeader, signatureBlock, officialsRows, officialsBlock, tournamentDates, categoryBoxText } from './header';
export type { SignRow } from './header';
export { officialName, wholeName, nameParts } from './names';
export { officialNames, crewOf, setOfficialsSource, ROLE_CHIEF, ROLE_DEPUTY, ROLE_SECRETARY } from './officials';
export type { OfficialsSource } from './officials';
export { printDocument, previewDocument, saveDocument, previewWanted, asPreview, inForeignFrame, TEXT_SAVED_FOR_PRINT } from './pipeline';
