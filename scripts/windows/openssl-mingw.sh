#!/usr/bin/env bash
# Static OpenSSL for the mingw64 target, built from Debian's own source package.
# The result is cached outside the clone, so it is built once per machine and OpenSSL version.
# Prints the installation folder (holding include/ and lib64/), and nothing else, on standard output.
set -euo pipefail

cache="${KVARELT_CACHE:-$HOME/.cache/kvarelt}"
mkdir -p "$cache"

# The version of the source package that apt would fetch now.
ensure_deb_src() {
  if apt-get source --print-uris -qq openssl >/dev/null 2>&1; then return; fi
  # No deb-src entry: mirror the existing deb entries as source entries.
  local list=/etc/apt/sources.list.d/kvarelt-deb-src.sources
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local tmp
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$list" ] && continue
    grep -Eq '^URIs:.*debian' "$f" || continue
    sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/;p' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep -Ei 'debian' | sed 's/^deb /deb-src /' |
      while read -r line; do
        # one-line entries become a deb822 stanza
        set -- $line
        shift
        opts=""
        if [[ "$1" == \[* ]]; then opts="$1"; shift; fi
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$1" "$2" "${*:3}" >>"$tmp"
      done
  fi
  if [ ! -s "$tmp" ]; then
    echo "openssl-mingw: no Debian deb entries found to mirror as deb-src" >&2
    rm -f "$tmp"
    exit 1
  fi
  $sudo install -m 0644 "$tmp" "$list"
  rm -f "$tmp"
  $sudo apt-get update -qq >&2
}

ensure_deb_src
version="$(apt-cache showsrc openssl 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)"
[ -n "$version" ] || { echo "openssl-mingw: apt knows no openssl source package" >&2; exit 1; }
prefix="$cache/openssl-mingw64-$version"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/openssl-src-$version"
rm -rf "$work"
mkdir -p "$work"
# The packaging files of a security update may be missing on the mirror; the upstream tarball
# arrives all the same and apt checks its hash, which is all this build needs.
(cd "$work" && apt-get source --download-only -qq "openssl=$version" >&2 || true)
tarball="$(ls "$work"/openssl_*.orig.tar.gz 2>/dev/null | head -1)"
[ -n "$tarball" ] || { echo "openssl-mingw: apt-get source brought no openssl .orig.tar.gz" >&2; exit 1; }
tar -xzf "$tarball" -C "$work"
src="$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'openssl-*' | head -1)"

jobs="${JOBS:-6}"
[ "$jobs" -gt 6 ] && jobs=6
rm -rf "$prefix"
(
  cd "$src"
  ./Configure mingw64 no-shared no-tests --cross-compile-prefix=x86_64-w64-mingw32- \
    --prefix="$prefix" --openssldir="$prefix/ssl" >&2
  make -j "$jobs" build_libs >&2
  make install_dev >&2
)
# Marks a finished build: an interrupted one is built again from scratch next time.
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
