// The QR generator part of the page: published as the globals `QRSVG` and `QRMODULES`, so that
// the application and the printed sheets draw codes without carrying the encoder twice.
import { qrModules, qrSvg } from './qr-svg';

const g = globalThis as { QRSVG?: typeof qrSvg; QRMODULES?: typeof qrModules };
g.QRSVG = qrSvg;
g.QRMODULES = qrModules;
