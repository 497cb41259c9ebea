#!/usr/bin/env bash
# `make installer` when nothing changed must change nothing; and building the two programs, the
# carried tree and the installer again from the same sources must give the same bytes.
# Usage: same-bytes.sh <make> <installer.exe> <server-zala.exe> <carried tree> <app folder>
set -euo pipefail
make="$1" installer="$2" server="$3" tree="$4" app="$5"
cd "$(dirname "$0")/../.."

failed=0
check() { # name, then the command that must succeed
  local name="$1"
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed=1; fi
}
outputs() { printf '%s\n' "$installer" "$server" "$tree" "$app"/*; }
times() { outputs | xargs stat -c '%y %n'; }
sums() { outputs | xargs sha256sum; }

times_before="$(times)"
sums_before="$(sums)"
log="$("$make" --no-print-directory installer 2>&1)"
check "a second make installer compiles and links nothing" \
  bash -c '! grep -Eq "Building|Linking" <<<"$1"' _ "$log"
check "a second make installer leaves every output file untouched" \
  test "$(times)" = "$times_before"

# The programs are linked and stripped again, the tree composed and packed again.
rm -rf "$installer" "$server" "$tree" "$app"
"$make" --no-print-directory installer >/dev/null 2>&1
sums_after="$(sums)"
check "two builds from the same sources give the same installer and tree, byte for byte" \
  test "$sums_after" = "$sums_before"
if [ "$sums_after" != "$sums_before" ]; then diff <(echo "$sums_before") <(echo "$sums_after") || true; fi
exit "$failed"
