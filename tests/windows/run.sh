#!/usr/bin/env bash
# Runs the Windows installer and the Windows hall server under Wine.
# Usage: run.sh <installer.exe> <carried tree folder>
# When it can, it runs in a network namespace of its own, where the hall port of the build (8080)
# belongs to this test alone; without one, the cases that need that port are skipped.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
installer="$(realpath "$1")"
app="$(realpath "$2")"

wine=""
for w in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
  if [ -n "$w" ] && [ -x "$w" ]; then wine="$w"; break; fi
done
[ -n "$wine" ] || { echo "run.sh: wine64 is not installed (scripts/install-deps --windows)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/kvarelt-wine-XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export KV_WINE="$wine" KV_INSTALLER="$installer" KV_APP="$app" KV_WORK="$work"
cleanup() {
  WINEPREFIX="$work/prefix" "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

inner='[ "$KV_OWN_NETWORK" = 1 ] && ip link set lo up
"$KV_WINE" wineboot -i >/dev/null 2>&1 || true
# Wine brings a stand-in powershell.exe that runs nothing and reports success; without it the
# prefix is a Windows without PowerShell, whose shortcut stage must report the failure.
rm -f "$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0/powershell.exe"
exec node "'"$here"'/run.mjs"'
if [ "$(id -u)" = 0 ] && command -v ip >/dev/null && unshare --net true 2>/dev/null; then
  KV_OWN_NETWORK=1 unshare --net bash -c "$inner"
else
  echo "run.sh: no network namespace here; the cases on the build's hall port are skipped" >&2
  KV_OWN_NETWORK=0 bash -c "$inner"
fi
