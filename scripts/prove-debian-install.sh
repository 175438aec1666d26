#!/usr/bin/env bash
# Proves that the Debian package installs and starts on a minimal Debian 12:
# debootstraps a minbase system (from this machine's Debian mirror, with its
# update and security suites), installs the package there with apt-get, which
# brings its dependencies, and starts the program inside under this machine's
# display (run under Xvfb: xvfb-run -a). Prints how long each part took and
# the sizes. Needs root. Takes several minutes; not part of the test command.
#   bash scripts/prove-debian-install.sh [build/packages/tamiro_<version>_amd64.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(cat VERSION)
deb=$(realpath "${1:-build/packages/tamiro_${version}_amd64.deb}")
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot)" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "run under a display, e.g. xvfb-run -a $0 $*" >&2; exit 2; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap

# This machine's own sources name the mirror; the first URI of the main archive.
sources=/etc/apt/sources.list.d/debian.sources
mirror=$(awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }' "$sources")
[ -n "$mirror" ] || { echo "no Debian mirror found in $sources" >&2; exit 1; }

root=$(mktemp -d /var/tmp/tamiro-minbase.XXXXXX)
chmod 755 "$root" # apt's download user must reach its lists inside
host_pid=""
cleanup() {
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
  for mount in tmp/.X11-unix dev/shm dev/pts proc; do mountpoint -q "$root/$mount" && umount -l "$root/$mount"; done
  # Never follow a mount that is still there into this machine's own files.
  if ! grep -q " $root/" /proc/mounts; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
seconds() { echo $(($(date +%s) - $1)); }

started=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log" >&2; exit 1; }
rm -f "$root.debootstrap.log"
cp "$sources" "$root/etc/apt/sources.list.d/debian.sources"
rm -f "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
base_size=$(du -sx --block-size=1M "$root" | cut -f1)
echo "minimal Debian 12 in $(seconds "$started") s: ${base_size} MiB"

mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mkdir -p "$root/dev/pts"
mount -t devpts -o newinstance devpts "$root/dev/pts"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp "$deb" "$root/tmp/"

started=$(date +%s)
chroot "$root" env DEBIAN_FRONTEND=noninteractive sh -c \
  "apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends /tmp/$(basename "$deb") >/tmp/install.log" ||
  { tail -20 "$root/tmp/install.log" >&2; exit 1; }
installed_size=$(du -sx --block-size=1M "$root" | cut -f1)
packages=$(chroot "$root" dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed')
echo "apt-get install ./$(basename "$deb") in $(seconds "$started") s: +$((installed_size - base_size)) MiB" \
  "with its dependencies, $packages packages in all; the package itself:" \
  "$(chroot "$root" dpkg-query -W -f='${Installed-Size}' tamiro) KiB"

started=$(date +%s)
mkdir -p "$root/root/home" "$root/root/runtime"
chmod 700 "$root/root/runtime"
display_auth=()
if [ -n "${XAUTHORITY:-}" ]; then
  cp "$XAUTHORITY" "$root/root/Xauthority"
  display_auth=(XAUTHORITY=/root/Xauthority)
fi
chroot "$root" env -i HOME=/root/home XDG_RUNTIME_DIR=/root/runtime DISPLAY="$DISPLAY" "${display_auth[@]}" \
  PATH=/usr/bin:/bin /usr/bin/tamiro >"$root/root/tamiro.log" 2>&1 &
host_pid=$!
geometry=""
for _ in $(seq 600); do
  id=$(xdotool search --name '^Tamiro$' 2>/dev/null | tail -1 || true)
  # A window found a moment ago may be gone already: ask again on the next round.
  [ -n "$id" ] && geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: //p' || true)
  [ "$geometry" = "940x600" ] && break
  kill -0 "$host_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$geometry" != "940x600" ]; then
  echo "FAILED: the program did not open its window inside the minimal system; it said:" >&2
  cat "$root/root/tamiro.log" >&2
  exit 1
fi
echo "the installed program opened its 940x600 window in $(seconds "$started") s"
grep -i 'critical\|error' "$root/root/tamiro.log" || true
echo "Minimal Debian 12: the package installs and starts."
