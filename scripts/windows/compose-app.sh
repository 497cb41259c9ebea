#!/usr/bin/env bash
# Composes the application tree the installer carries (build/app): the page, the Windows hall
# server, the hall scripts, the manual, the licence, the entry-form template and the icons.
# Usage: compose-app.sh <server-zala.exe> <output folder>
set -euo pipefail
cd "$(dirname "$0")/../.."

server="$1"
out="$2"
page=build/client/index.html
template=build/client/shablon-zayavki.xlsx
build_date="${KVARELT_BUILD_DATE:-15.12.2026}"

[ -f "$server" ] || { echo "compose-app: no Windows hall server at $server" >&2; exit 1; }

stage="$(mktemp -d "${out%/}.XXXXXX")"
trap 'rm -rf "$stage"' EXIT

if [ -f "$page" ]; then
  cp "$page" "$stage/index.html"
else
  # The client build has not produced the page yet: a small page in its place, with the build
  # stamp the update script reads.
  echo "compose-app: $page is missing, carrying a placeholder page" >&2
  cat >"$stage/index.html" <<HTML
<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><title>Кварелт соревнований по единоборствам (дзюдо)</title></head>
<body><h1>Кварелт соревнований по единоборствам (дзюдо)</h1>
<p>Страница программы ещё не собрана.</p>
<p>Сборка от $build_date</p></body></html>
HTML
fi

cp "$server" "$stage/server-zala.exe"
# strip stamps the PE header with SOURCE_DATE_EPOCH, else with the time of day.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(date -u -d "${build_date:6:4}-${build_date:3:2}-${build_date:0:2}" +%s)"
fi
SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" x86_64-w64-mingw32-strip "$stage/server-zala.exe" 2>/dev/null || true
cp hall-scripts/start.bat hall-scripts/start.command hall-scripts/perezapusk.bat hall-scripts/perezapusk.ps1 \
   hall-scripts/razreshit-v-brandmauere.bat hall-scripts/obnovit-programmu.bat hall-scripts/obnovit-programmu.ps1 \
   "$stage/"
cp assets/app/README.txt assets/app/LICENZIYA.txt "$stage/"
if [ -f "$template" ]; then cp "$template" "$stage/shablon-zayavki.xlsx"; fi
node scripts/windows/make-icons.mjs assets/app/icons "$stage"

# The update site named by the update scripts and by the installer's shortcut must agree.
site="${KVARELT_UPDATE_SITE:-kvarelt.ru}"
grep -q "^\\\$Site = \"$site\"" "$stage/obnovit-programmu.ps1" || { echo "compose-app: \$Site is not $site" >&2; exit 1; }
grep -q "^set \"SITE=$site\"" "$stage/obnovit-programmu.bat" || { echo "compose-app: SITE is not $site" >&2; exit 1; }

chmod 0644 "$stage"/*
# Only what changed is replaced: an unchanged file keeps its time, and pack-tree.mjs then finds
# nothing to rewrite.
mkdir -p "$out"
for f in "$out"/*; do
  [ -e "$f" ] || continue
  [ -e "$stage/$(basename "$f")" ] || rm -rf "$f"
done
for f in "$stage"/*; do
  target="$out/$(basename "$f")"
  cmp -s "$f" "$target" || mv -f "$f" "$target"
done
