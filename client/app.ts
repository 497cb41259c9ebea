// The application entry. Each part of the application registers its screens, actions and hooks
// from its own folder when its module is imported here.
import { JE } from './foundation/engine';
import { startApplication } from './foundation/shell/start';
// Parts of the application, each registering itself (one line per folder), for example:
// import './registration';
import './registration/athletes';
import './registration/settings';
import './foundation/devices';
import './foundation/links';
import './mat/board-binding';
import './registration/weighin';

void startApplication(JE());
