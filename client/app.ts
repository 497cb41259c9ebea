// The application entry: the shell first, then every part of the application installs its
// routes, actions and hooks, in this order; then the page starts.
import { installAds } from './ads';
import { installCompetition } from './competition';
import { JE } from './foundation/je';
import { installDevices } from './foundation/devices';
import { installLinks } from './foundation/links';
import { installHallNotices } from './foundation/notices';
import { installShell, startApplication } from './foundation/shell/start';
import { installDocuments } from './documents';
import { installHistory } from './history';
import { installJudges } from './judges';
import { installAwards } from './awards';
import { installMatBoards } from './mat/board-binding';
import { installMatPanel } from './mat/panel';
import { installVideo } from './mat/video';
import { installBoards } from './mat/boards';
import { installAthletes } from './registration/athletes';
import { installSettings } from './registration/settings';
import { installSignal } from './registration/signal';
import { installWeighin } from './registration/weighin';
import { installReports } from './reports';
import { installResults } from './results';
import { installTeams } from './teams';

installShell();
installSettings();
installSignal();
installAthletes();
installWeighin();
installCompetition();
installDevices();
installHallNotices();
installLinks();
installMatBoards();
installDocuments();
installMatPanel();
installVideo();
installBoards();
installResults();
installHistory();
installJudges();
installAwards();
installTeams();
installReports();
installAds();

void startApplication(JE());
