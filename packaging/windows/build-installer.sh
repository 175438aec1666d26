#!/usr/bin/env bash
# Builds Tamiro's per-user Windows installer from tamiro.nsi with makensis
# (Debian's nsis package):
#   build-installer.sh <path to tamiro.exe> <output folder> [version]
# writes <output folder>/tamiro-<version>-setup-x64.exe. The version defaults
# to the project's, in VERSION; the identifier compiled into
# tamiro.exe is read like the build reads it (TAMIRO_APP_IDENTIFIER, else the
# top CMakeLists.txt's default).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 <path to tamiro.exe> <output folder> [version]" >&2
  exit 2
fi
program=$1
output=$2
version=${3:-$(cat "$root/VERSION")}
identifier=${TAMIRO_APP_IDENTIFIER:-$(sed -n 's/^set(TAMIRO_APP_IDENTIFIER "\([^"]*\)".*/\1/p' "$root/CMakeLists.txt")}

if [ ! -f "$program" ]; then
  echo "No program at $program (bash scripts/build-windows.sh builds it)" >&2
  exit 1
fi
# The version block takes four numbers below 65536; the installer adds the fourth.
if ! [[ $version =~ ^(0|[1-9][0-9]{0,4})\.(0|[1-9][0-9]{0,4})\.(0|[1-9][0-9]{0,4})$ ]] ||
  [ "${BASH_REMATCH[1]}" -gt 65535 ] || [ "${BASH_REMATCH[2]}" -gt 65535 ] || [ "${BASH_REMATCH[3]}" -gt 65535 ]; then
  echo "The version must be major.minor.patch, each below 65536, not '$version'" >&2
  exit 2
fi
if [ -z "$identifier" ]; then
  echo "No application identifier found in $root/CMakeLists.txt" >&2
  exit 1
fi
if ! command -v makensis >/dev/null; then
  echo "makensis is missing: apt-get install --no-install-recommends nsis" >&2
  exit 1
fi

mkdir -p "$output"
setup=$(cd "$output" && pwd)/tamiro-$version-setup-x64.exe
# makensis reads the script from its own folder; every path it is given is absolute.
makensis -V2 -WX -INPUTCHARSET UTF8 \
  "-DPROGRAM=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" \
  "-DOUTFILE=$setup" \
  "-DVERSION=$version" \
  "-DAPP_IDENTIFIER=$identifier" \
  "$here/tamiro.nsi"
echo "Wrote $setup ($(stat -c %s "$setup") bytes)"
