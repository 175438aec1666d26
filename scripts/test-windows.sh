#!/usr/bin/env bash
# Runs the Windows program's tests under Wine in one fresh Wine
# prefix for the whole run (scripts/build-windows.sh builds what they run):
#   1. the portable core's unit tests and the backend's (registry, pipe),
#      compiled for Windows;
#   2. two processes handing a launch over through the real pipe;
#   3. tamiro.exe started with a tamiro:// link: it registers the scheme for
#      the current user and, with no WebView2 runtime in Wine, ends with the
#      fatal start-up message instead of hanging or crashing; moved, it
#      registers its new path.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/windows/cmake/host
prefix=$(mktemp -d /tmp/tamiro-wine.XXXXXX)
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
# Ends only this prefix's Wine server.
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
limit() { timeout --kill-after=10 120 "$@"; }
source scripts/lib/checks.sh

echo "== Resources of tamiro.exe"
exe=$bin/tamiro.exe
resources=$(wrestool -l "$exe")
version=$(wrestool -x --raw -t16 "$exe" | strings -el | tr '\n' ' ')
check "six icons in one group" test "$(grep -c 'type=icon ' <<<"$resources")" -eq 6 -a \
  "$(grep -c 'type=group_icon' <<<"$resources")" -eq 1
check "the version block names the product and 0.1.0" grep -q \
  'FileDescription Tamiro FileVersion 0.1.0 .*ProductName Tamiro ProductVersion 0.1.0' <<<"$version"
check "the numeric version is 0.1.0.0" test "$(wrestool -x --raw -t16 "$exe" | od -An -tx4 -j48 -N16 | tr -s ' ')" \
  = " 00000001 00000000 00000001 00000000"
check "the manifest asks for common controls 6" grep -q 'Microsoft.Windows.Common-Controls.*version="6.0.0.0"' \
  <<<"$(wrestool -x --raw -t24 "$exe" | tr -d '\n')"
check "a graphical program" grep -q 'Subsystem.*Windows GUI' <<<"$(x86_64-w64-mingw32-objdump -p "$exe")"
check "nothing but system libraries beside it" test -z "$(x86_64-w64-mingw32-objdump -p "$exe" |
  sed -n 's/.*DLL Name: //p' | grep -viE '^(advapi32|kernel32|msvcrt|ole32|shell32|shlwapi|user32|gdi32|version)\.dll$')"

started=$(date +%s)
limit wineboot -i >/dev/null 2>&1
echo "Wine prefix ready in $(($(date +%s) - started)) s"

echo "== Unit tests (Windows build)"
limit wine "$bin/tamiro_windows_tests.exe" --gtest_brief=1

echo "== Hand-over between two processes"
work=$prefix/handover
launch_place="$work/launch place"
mkdir -p "$launch_place"
record=$work/record.txt
limit wine "$bin/tamiro-handover-probe.exe" first app.tamiro.handover-test "$(winepath -w "$record")" &
first=$!
for _ in $(seq 600); do [ -f "$record.ready" ] && break; sleep 0.1; done
check "the first instance is up" test -f "$record.ready"
second_status=0
(cd "$launch_place" && limit wine "$bin/tamiro-handover-probe.exe" second app.tamiro.handover-test \
  "tamiro://projects/7?x=1") || second_status=$?
check "the second instance exits 0" test "$second_status" -eq 0
first_status=0
wait "$first" || first_status=$?
check "the first instance took the hand-over" test "$first_status" -eq 0
expected=$(printf '%s\n%s\n%s\n%s\n%s' "$(winepath -w "$launch_place")" "$(winepath -w "$bin/tamiro-handover-probe.exe")" \
  second app.tamiro.handover-test "tamiro://projects/7?x=1")
check "it received the working directory and the arguments" test "$(tr -d '\r' <"$record")" = "$expected"

echo "== tamiro.exe without a WebView2 runtime"
run_tamiro() { # executable: prints its standard error, returns its status
  local status=0
  limit wine "$1" "tamiro://projects/7" 2>&1 >/dev/null || status=$?
  return "$status"
}
command_value() {
  limit wine reg query 'HKCU\Software\Classes\tamiro\shell\open\command' /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_SZ[[:space:]]*//p'
}
moved=$prefix/moved
mkdir -p "$moved"
cp "$bin/tamiro.exe" "$moved/tamiro.exe"
for exe in "$bin/tamiro.exe" "$moved/tamiro.exe"; do
  started=$(date +%s%N)
  status=0
  message=$(run_tamiro "$exe") || status=$?
  echo "tamiro.exe ended with status $status in $((($(date +%s%N) - started) / 1000000)) ms: $message"
  check "it ends with a failure status, not a hang (124) or a crash" \
    test "$status" -ne 0 -a "$status" -ne 124 -a "$status" -ne 137 -a "$status" -lt 128
  check "it says why" grep -q '^Failed to setup app: .' <<<"$message"
  check "it registered its own path" test "$(command_value)" = "\"$(winepath -w "$exe")\" \"%1\""
done
check "the protocol key names the program" grep -q 'URL:app.tamiro.io protocol' \
  <<<"$(limit wine reg query 'HKCU\Software\Classes\tamiro' /ve 2>/dev/null | tr -d '\r')"
check "the key is a URL protocol" grep -q 'URL Protocol' \
  <<<"$(limit wine reg query 'HKCU\Software\Classes\tamiro' /v 'URL Protocol' 2>/dev/null | tr -d '\r')"

checks_passed "Wine"
