#!/usr/bin/env bash
# Builds everything, starts the reference service on 127.0.0.1:5080 (unless one
# already answers there) and opens the Tamiro window. Without a display the
# window opens on a virtual one (Xvfb) and this says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

service_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

if curl -fs http://127.0.0.1:5080/health >/dev/null 2>&1; then
  echo "Using the reference service already running on http://127.0.0.1:5080"
elif [ -x build/cmake/service/tamiro-service ]; then
  build/cmake/service/tamiro-service --port 5080 &
  service_pid=$!
  for _ in $(seq 50); do curl -fs http://127.0.0.1:5080/health >/dev/null 2>&1 && break; sleep 0.1; done
  echo "Reference service running on http://127.0.0.1:5080"
fi

if [ -z "${DISPLAY:-}" ]; then
  exec 3>&1
  coproc XVFB { Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>&1 >/dev/null 2>&1; }
  xvfb_pid=$XVFB_PID
  read -r number <&"${XVFB[0]}"
  export DISPLAY=":$number"
  echo "No display found: Tamiro runs on the virtual display $DISPLAY (Xvfb). Take a screenshot with: DISPLAY=$DISPLAY import -window root shot.png"
fi

build/cmake/host/tamiro "$@"
