// Refreshes the header's status line and the lost-connection banner of the display screens.
import { hasStore, store, ui } from '../app-context';
import { showsNetLost, statusOf } from '../store/status-line';
import { routesWhere } from '../kit/routes';
import { refitHeader } from './header';
import { refreshHallNotices } from '../notices';

export function refreshStatus(): void {
  const s = hasStore() ? store() : null;
  const net = document.getElementById('net');
  if (net) {
    const st = statusOf(s);
    const changed = net.textContent !== st.text;
    if (changed) net.textContent = st.text;
    net.className = `net ${st.cls}`;
    // A longer status text leaves less room for the navigation.
    if (changed) refitHeader();
  }
  const lost = showsNetLost(s, ui.route, routesWhere((r) => !!r.display));
  let banner = document.getElementById('netlost');
  if (lost && !banner) {
    banner = document.createElement('div');
    banner.id = 'netlost';
    banner.setAttribute('role', 'alert');
    banner.innerHTML = '<b>НЕТ СВЯЗИ С СЕРВЕРОМ ЗАЛА</b><span>Время и счёт на этом экране могли устареть</span>';
    document.body.prepend(banner);
  } else if (!lost && banner) {
    banner.remove();
  }
  document.body.classList.toggle('netlost', lost);
  refreshHallNotices();
}
