#!/usr/bin/env bash
# Builds everything, starts the reference service on 127.0.0.1:5080 (unless one
# already answers there) and opens the Tamiro window. Without a display the
# window opens on a virtual one (Xvfb) and this says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

service_pid=""
xvfb_pid=""
display_file=""
# Ends what this script started, and only that: the service and the virtual display.
cleanup() {
  for pid in $service_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  service_pid="" xvfb_pid=""
  [ -z "$display_file" ] || rm -f "$display_file"
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM

if curl -fs http://127.0.0.1:5080/health >/dev/null 2>&1; then
  echo "Using the reference service already running on http://127.0.0.1:5080"
elif [ -x build/cmake/service/tamiro-service ]; then
  build/cmake/service/tamiro-service --port 5080 --google-standin &
  service_pid=$!
  for _ in $(seq 50); do curl -fs http://127.0.0.1:5080/health >/dev/null 2>&1 && break; sleep 0.1; done
  echo "Reference service running on http://127.0.0.1:5080"
fi

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb itself runs in the background (not a subshell around it), so its own id is the one to end.
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  number=$(head -n1 "$display_file")
  [ -n "$number" ] || { echo "The virtual display did not start" >&2; exit 1; }
  export DISPLAY=":$number"
  echo "No display found: Tamiro runs on the virtual display $DISPLAY (Xvfb). Take a screenshot with: DISPLAY=$DISPLAY import -window root shot.png"
fi

# Not exec: this script stays to end the service and the display once the window closes.
build/cmake/host/tamiro "$@"
