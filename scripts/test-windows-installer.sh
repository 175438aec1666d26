#!/usr/bin/env bash
# Tests Tamiro's per-user Windows installer under Wine, in one fresh Wine
# prefix for the whole run:
#   1. the installer itself: a 64-bit program that asks for no elevation,
#      with the product's version block and icon;
#   2. a silent install: the files, the Start-menu shortcut, the uninstall
#      entry and the tamiro:// scheme, every value read back; the installed
#      tamiro.exe writes the same scheme values itself and, with no WebView2
#      runtime in Wine, ends with the fatal start-up message;
#   3. a newer installer while tamiro.exe runs stops and changes nothing, as
#      does the uninstaller; once the program has ended, it upgrades in place;
#   4. a silent uninstall leaves nothing but the user's data;
#   5. again, with the scheme taken over by a copy of tamiro.exe elsewhere and
#      a file of the user's in the program's folder: both survive.
# Usage: test-windows-installer.sh <setup.exe>, an installer that
# packaging/windows/build-installer.sh built; the newer one is built here.
# Needs scripts/build-windows.sh's hand-over probe, and a display: without
# one it runs itself under xvfb-run.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 <tamiro-<version>-setup-x64.exe>" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a bash "$0" "$@"; fi
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cd "$(dirname "$0")/.."
if ! [[ $(basename "$setup") =~ ^tamiro-(([0-9]+)\.([0-9]+)\.([0-9]+))-setup-x64\.exe$ ]]; then
  echo "$setup is not named tamiro-<version>-setup-x64.exe" >&2
  exit 2
fi
version=${BASH_REMATCH[1]}
next_version=${BASH_REMATCH[2]}.${BASH_REMATCH[3]}.$((BASH_REMATCH[4] + 1))
probe=$PWD/build/windows/cmake/host/tamiro-handover-probe.exe
if [ ! -f "$probe" ]; then
  echo "No $probe: bash scripts/build-windows.sh builds it" >&2
  exit 1
fi

work=$(mktemp -d /tmp/tamiro-installer.XXXXXX)
export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
unset WAYLAND_DISPLAY
mkdir -p "$HOME"
# Ends only this prefix's Wine server, and with it every program of the prefix.
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
limit() { timeout --kill-after=10 120 "$@"; }
source scripts/lib/checks.sh
started_run=$(date +%s)

echo "== The installer ($(stat -c %s "$setup") bytes)"
version_block=$(wrestool -x --raw -t16 "$setup" | strings -el | tr '\n' ' ')
IFS=. read -r major minor patch <<<"$version"
numeric_version=$(printf ' %08x %08x %08x %08x' $((major << 16 | minor)) $((patch << 16)) \
  $((major << 16 | minor)) $((patch << 16)))
check "a 64-bit Windows program" grep -q 'file format pei-x86-64' <<<"$(x86_64-w64-mingw32-objdump -f "$setup")"
check "it asks for no elevation" grep -q 'requestedExecutionLevel level="asInvoker"' \
  <<<"$(wrestool -x --raw -t24 "$setup" | tr -d '\n')"
check "the version block names Tamiro Setup $version" grep -q \
  "FileDescription Tamiro Setup FileVersion $version .*ProductName Tamiro ProductVersion $version " <<<"$version_block"
check "the numeric version is $version.0" test "$(wrestool -x --raw -t16 "$setup" | od -An -tx4 -j48 -N16 |
  tr -s ' ' | sed 's/ *$//')" = "$numeric_version"
wrestool -x -t14 "$setup" >"$work/setup.ico"
check "it carries the program's icon" test "$(icotool -l "$work/setup.ico")" = "$(icotool -l assets/icons/icon.ico)"

started=$(date +%s)
limit wineboot -i >/dev/null 2>&1
echo "Wine prefix ready in $(($(date +%s) - started)) s"

mapfile -t folders < <(limit wine cmd /c 'echo %LOCALAPPDATA%&& echo %APPDATA%' | tr -d '\r')
local_appdata=${folders[0]}
install_win="$local_appdata\\Programs\\Tamiro"
exe_win="$install_win\\tamiro.exe"
uninstaller_win="$install_win\\Uninstall Tamiro.exe"
install_dir=$(winepath -u "$install_win")
uninstaller="$install_dir/Uninstall Tamiro.exe"
shortcut=$(winepath -u "${folders[1]}\\Microsoft\\Windows\\Start Menu\\Programs\\Tamiro.lnk")
user_data=$(winepath -u "$local_appdata\\app.tamiro.io")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamiro'
scheme_key='HKCU\Software\Classes\tamiro'

run_silently() { # program, arguments: returns the program's status
  local status=0
  limit wine "$@" >/dev/null 2>&1 || status=$?
  return "$status"
}
# The uninstaller copies itself away and returns at once; this waits for the copy.
uninstall() {
  local status=0
  run_silently "$uninstaller" /S || status=$?
  limit wineserver -w
  return "$status"
}
registry() { # key: its values and those of its subkeys, as reg query lists them
  { limit wine reg query "$1" /s 2>/dev/null || true; } | tr -d '\r'
}
value() { # key, value name ("" for the default value): prints "<type> <data>"
  local name=${2:-(Default)} key="" line rest
  while IFS= read -r line; do
    case $line in
    "") ;;
    "    "*)
      rest=${line#"    $name    "}
      if [ "$key" = "$1" ] && [ "$rest" != "$line" ]; then
        printf '%s\n' "$rest"
        return 0
      fi
      ;;
    *) key=${line/#HKEY_CURRENT_USER/HKCU} ;;
    esac
  done < <(registry "$1")
  return 1
}
has_value() { # key, name, type, data
  test "$(value "$1" "$2")" = "$3    $4"
}
key_exists() { limit wine reg query "$1" >/dev/null 2>&1; }
key_missing() { # reg query ends with 1 for a missing key
  local status=0
  limit wine reg query "$1" >/dev/null 2>&1 || status=$?
  test "$status" -eq 1
}
files_in() { (cd "$1" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort); }
size_on_disk_kib() { # files: their size rounded up to KiB, as the uninstall entry counts it
  stat -c %s "$@" | awk '{ bytes += $1 } END { print int((bytes + 1023) / 1024) }'
}
ours='Uninstall Tamiro.exe
tamiro.exe'
check_installed() { # version
  check "the folder holds tamiro.exe and the uninstaller, nothing else" test "$(files_in "$install_dir")" = "$ours"
  check "DisplayVersion is $1" has_value "$uninstall_key" DisplayVersion REG_SZ "$1"
  check "EstimatedSize is what was installed, in KiB" has_value "$uninstall_key" EstimatedSize REG_DWORD \
    "$(printf '0x%x' "$(size_on_disk_kib "$install_dir/tamiro.exe" "$uninstaller")")"
  check "the scheme opens the installed tamiro.exe" \
    has_value "$scheme_key\\shell\\open\\command" "" REG_SZ "\"$exe_win\" \"%1\""
}

echo "== Silent install"
check "the installer ends with status 0" run_silently "$setup" /S
check "tamiro.exe is the program" grep -q 'ProductName Tamiro ' \
  <<<"$(wrestool -x --raw -t16 "$install_dir/tamiro.exe" | strings -el | tr '\n' ' ')"
check_installed "$version"
check "the Start-menu shortcut starts the installed tamiro.exe" grep -qxF "$exe_win" \
  <<<"$(strings -a "$shortcut")"
check "DisplayName" has_value "$uninstall_key" DisplayName REG_SZ Tamiro
check "Publisher" has_value "$uninstall_key" Publisher REG_SZ Tamiro
check "DisplayIcon" has_value "$uninstall_key" DisplayIcon REG_SZ "$exe_win,0"
check "InstallLocation" has_value "$uninstall_key" InstallLocation REG_SZ "$install_win"
check "UninstallString" has_value "$uninstall_key" UninstallString REG_SZ "\"$uninstaller_win\""
check "QuietUninstallString" has_value "$uninstall_key" QuietUninstallString REG_SZ "\"$uninstaller_win\" /S"
check "NoModify" has_value "$uninstall_key" NoModify REG_DWORD 0x1
check "NoRepair" has_value "$uninstall_key" NoRepair REG_DWORD 0x1
estimated=$(value "$uninstall_key" EstimatedSize | sed -n 's/^REG_DWORD    0x\([0-9a-f]\{1,8\}\)$/\1/p') || true
check "EstimatedSize is above 1 MiB" test "$((16#${estimated:-0}))" -gt 1024
check "the scheme key names the program" has_value "$scheme_key" "" REG_SZ "URL:app.tamiro.io protocol"
check "the scheme key is a URL protocol" has_value "$scheme_key" "URL Protocol" REG_SZ ""
check "the scheme's icon is the installed tamiro.exe's" has_value "$scheme_key\\DefaultIcon" "" REG_SZ "$exe_win,0"

echo "== The installed tamiro.exe"
scheme_as_installed=$(registry "$scheme_key")
# Removed first, so that what is compared is what tamiro.exe wrote.
limit wine reg delete "$scheme_key" /f >/dev/null 2>&1
status=0
message=$(limit wine "$install_dir/tamiro.exe" "tamiro://projects/7" 2>&1 >/dev/null) || status=$?
echo "tamiro.exe ended with status $status: $message"
check "it ends with a failure status, not a hang (124) or a crash" \
  test "$status" -ne 0 -a "$status" -ne 124 -a "$status" -ne 137 -a "$status" -lt 128
check "it says why" grep -q '^Failed to setup app: .' <<<"$message"
check "it wrote the scheme key exactly as the installer had" test "$(registry "$scheme_key")" = "$scheme_as_installed"

echo "== Upgrade to $next_version"
next=$work/next
mkdir -p "$next"
cp "$install_dir/tamiro.exe" "$next/tamiro.exe"
# Another file than the installed one, still the same program.
printf 'next build\n' >>"$next/tamiro.exe"
bash packaging/windows/build-installer.sh "$next/tamiro.exe" "$next" "$next_version" >/dev/null
next_setup=$next/tamiro-$next_version-setup-x64.exe

# The hand-over probe, in tamiro.exe's place, holds its file open as a running
# program does, until a second launch ends it.
cp "$probe" "$install_dir/tamiro.exe"
record=$work/record.txt
limit wine "$install_dir/tamiro.exe" first app.tamiro.installer-test "$(winepath -w "$record")" >/dev/null 2>&1 &
running=$!
for _ in $(seq 600); do [ -f "$record.ready" ] && break; sleep 0.1; done
check "tamiro.exe is running" test -f "$record.ready"
status=0
run_silently "$next_setup" /S || status=$?
check "the newer installer stops while it runs (status 2)" test "$status" -eq 2
check "and replaces nothing" cmp -s "$probe" "$install_dir/tamiro.exe"
check "the uninstall entry still names $version" has_value "$uninstall_key" DisplayVersion REG_SZ "$version"
status=0
# _?= runs the uninstaller in place, so that its status is the one returned.
run_silently "$uninstaller" /S "_?=$install_win" || status=$?
check "the uninstaller stops too (status 2)" test "$status" -eq 2
check "and removes nothing" test "$(files_in "$install_dir")" = "$ours" -a -f "$shortcut"
check "nor the uninstall entry" key_exists "$uninstall_key"
check "the program ends" run_silently "$probe" second app.tamiro.installer-test "tamiro://projects/7"
wait "$running" || true

check "the newer installer ends with status 0" run_silently "$next_setup" /S
check "tamiro.exe is the newer one" cmp -s "$next/tamiro.exe" "$install_dir/tamiro.exe"
check_installed "$next_version"
check "InstallLocation is the same folder" has_value "$uninstall_key" InstallLocation REG_SZ "$install_win"

echo "== Silent uninstall"
mkdir -p "$user_data"
echo "the user's" >"$user_data/kept.txt"
check "the uninstaller ends with status 0" uninstall
check "the program's folder is gone" test ! -e "$install_dir"
check "the shortcut is gone" test ! -e "$shortcut"
check "the uninstall entry is gone" key_missing "$uninstall_key"
check "the scheme key is gone" key_missing "$scheme_key"
check "the user's data stays" test -f "$user_data/kept.txt"

echo "== Uninstall with the scheme taken over by another copy"
check "the installer ends with status 0" run_silently "$setup" /S
portable=$work/portable/tamiro.exe
mkdir -p "$(dirname "$portable")"
cp "$install_dir/tamiro.exe" "$portable"
run_silently "$portable" "tamiro://projects/7" || true
portable_command="\"$(winepath -w "$portable")\" \"%1\""
check "the copy registered itself" has_value "$scheme_key\\shell\\open\\command" "" REG_SZ "$portable_command"
echo "notes" >"$install_dir/notes.txt"
check "the uninstaller ends with status 0" uninstall
check "the scheme key still opens the copy" has_value "$scheme_key\\shell\\open\\command" "" REG_SZ "$portable_command"
check "the folder keeps only the user's file" test "$(files_in "$install_dir")" = notes.txt
check "the shortcut is gone" test ! -e "$shortcut"
check "the uninstall entry is gone" key_missing "$uninstall_key"

checks_passed "Installer under Wine, in $(($(date +%s) - started_run)) s"
