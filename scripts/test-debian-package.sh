#!/usr/bin/env bash
# Checks the Debian package as a user gets it, on this machine:
#   1. lintian, desktop-file-validate and appstreamcli on the package's files;
#      the program stripped and hardened, its libraries found by shlibdeps;
#   2. installed with dpkg, /usr/bin/tamiro opens its 940 by 600 window (run
#      under Xvfb), the desktop's default handler of tamiro:// is the package's
#      entry, a link opened with `gio open` reaches the running window, and the
#      start wrote no registration of its own into the user's home;
#   3. removed, nothing of it is left and the desktop's caches are as before.
# Installing needs root (sudo otherwise). The package is removed again however
# the run ends; a tamiro package installed before the run is left alone and
# the run refuses to start.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "${1:?usage: test-debian-package.sh <package.deb>}")
[ -n "${DISPLAY:-}" ] || { echo "run under a display, e.g. xvfb-run -a $0 $*" >&2; exit 2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

source scripts/lib/checks.sh
source scripts/lib/installed-tamiro.sh
if tamiro_installed; then
  echo "A tamiro package is installed already; this test installs and removes its own, so remove that one first." >&2
  exit 1
fi

work=$(mktemp -d /tmp/tamiro-deb.XXXXXX)
host_pid=""
we_installed=false
cleanup() {
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
  if $we_installed; then as_root dpkg --purge tamiro >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== The package's files"
lintian_out=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) && lintian_ok=true || lintian_ok=false
[ -z "$lintian_out" ] || printf '%s\n' "$lintian_out"
check "lintian finds no error or warning" $lintian_ok
files=$work/files
dpkg-deb -x "$deb" "$files"
entry=$files/usr/share/applications/app.tamiro.io.desktop
check "the desktop entry is valid" desktop-file-validate "$entry"
check "it starts the program with the link" grep -qx 'Exec=tamiro %u' "$entry"
check "it claims the scheme" grep -qx 'MimeType=x-scheme-handler/tamiro;' "$entry"
check "it groups the window under itself" grep -qx 'StartupWMClass=tamiro' "$entry"
check "the AppStream metadata is valid" appstreamcli validate --no-net --explain \
  "$files/usr/share/metainfo/app.tamiro.io.metainfo.xml"
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256 512x512; do
  icon=$files/usr/share/icons/hicolor/$size/apps/app.tamiro.io.png
  check "a $size icon of that size" test "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "$size"
done
check "a scalable icon" test -s "$files/usr/share/icons/hicolor/scalable/apps/app.tamiro.io.svg"
program=$files/usr/bin/tamiro
check "the program is stripped" test -z "$(readelf -S "$program" | grep -E '\.(symtab|debug_)')"
check "it is position independent" grep -q 'DYN' <<<"$(readelf -h "$program" | grep Type)"
check "it binds every symbol at start (full RELRO)" grep -q 'BIND_NOW' <<<"$(readelf -d "$program")"
symbols=$(readelf -W --dyn-syms "$program")
check "it is built with the stack protector" grep -q ' __stack_chk_fail@' <<<"$symbols"
check "and with fortified functions" grep -qE ' __[a-z]+_chk@' <<<"$(grep -v __stack_chk_fail <<<"$symbols")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
check "it depends on the libraries it links" grep -q 'libwebkit2gtk-4.1-0' <<<"$depends"
check "built without a repository, it names no apt source" test ! -e "$files/etc/apt"
check "and ships no key" test ! -e "$files/usr/share/keyrings"

echo "== Installed"
mapfile -t packaged < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
present=()
for file in "${packaged[@]}"; do if [ -e "$file" ] || [ -L "$file" ]; then present+=("$file"); fi; done
check "none of its files was there before" test "${#present[@]}" -eq 0
mime_cache=/usr/share/applications/mimeinfo.cache
cache_before=$(cat "$mime_cache" 2>/dev/null || true)
as_root dpkg -i "$deb" >/dev/null
we_installed=true
check "dpkg installed it" tamiro_installed

make_fresh_user "$work"
home=$work/home
check "xdg-mime names the package's entry as the handler of tamiro://" \
  test "$("${user_env[@]}" xdg-mime query default x-scheme-handler/tamiro)" = "app.tamiro.io.desktop"

log=$work/tamiro.log
start_installed_tamiro "$log"
check "the installed program opens its 940x600 window" test "$window_geometry" = "940x600"
check "its class is the entry's StartupWMClass" grep -q '= "tamiro", ' <<<"$(xprop -id "${window_id:-0}" WM_CLASS 2>/dev/null)"
check "a link opened through the desktop reaches the running window" link_reaches_window "tamiro://projects/7" "$log"
check "the start wrote no desktop entry of its own" test ! -e "$home/.local/share/applications/app.tamiro.io.desktop"
check "nor a default handler" test ! -e "$home/.config/mimeapps.list"
kill "$host_pid"
wait "$host_pid" 2>/dev/null || true
host_pid=""

echo "== Removed"
as_root dpkg -r tamiro >/dev/null
we_installed=false
check "dpkg removed it" test -z "$(dpkg-query -W -f='${Status}' tamiro 2>/dev/null || true)"
left=()
for file in "${packaged[@]}"; do if [ -e "$file" ] || [ -L "$file" ]; then left+=("$file"); fi; done
check "none of its files is left" test "${#left[@]}" -eq 0
[ "${#left[@]}" -eq 0 ] || printf '  left: %s\n' "${left[@]}"
check "the desktop's handler cache is as before" test "$(cat "$mime_cache" 2>/dev/null || true)" = "$cache_before"
check "no handler of tamiro:// is left" \
  test -z "$("${user_env[@]}" xdg-mime query default x-scheme-handler/tamiro 2>/dev/null || true)"

checks_passed "Debian package"
