# The steps the package tests share: whether a tamiro package is installed,
# and the installed /usr/bin/tamiro run by a fresh user under the display,
# with its window found and links opened through the desktop. Sourced, never
# run; the caller ends $host_pid and removes the user's folder.

tamiro_installed() { [ "$(dpkg-query -W -f='${Status}' tamiro 2>/dev/null || true)" = "install ok installed" ]; }

# Sets user_env: a command prefix that runs as a user whose home and runtime
# folder are fresh ones in <folder>, outside any desktop session.
make_fresh_user() {
  mkdir -p "$1/home" "$1/runtime"
  chmod 700 "$1/runtime"
  user_env=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_DIRS -u XDG_CURRENT_DESKTOP
    -u DBUS_SESSION_BUS_ADDRESS HOME="$1/home" XDG_RUNTIME_DIR="$1/runtime")
}

# Starts /usr/bin/tamiro as that user, its output into <log>, and waits for
# its window: sets host_pid, window_id and window_geometry (empty when no
# 940x600 window came).
start_installed_tamiro() {
  "${user_env[@]}" /usr/bin/tamiro >"$1" 2>&1 &
  host_pid=$!
  window_geometry=""
  window_id=""
  for _ in $(seq 300); do
    window_id=$(xdotool search --pid "$host_pid" --name '^Tamiro$' 2>/dev/null | tail -1 || true)
    if [ -n "$window_id" ]; then
      # A window found a moment ago may be gone already: ask again on the next round.
      window_geometry=$(xdotool getwindowgeometry "$window_id" 2>/dev/null | sed -n 's/.*Geometry: //p' || true)
      [ "$window_geometry" = "940x600" ] && break
    fi
    sleep 0.1
  done
}

# Opens <link> through the desktop (a new launch that hands it to the running
# window) and succeeds when the window running with output <log> took it.
link_reaches_window() {
  local line="a new app instance was opened with [\"tamiro\", \"$1\"]"
  "${user_env[@]}" gio open "$1"
  for _ in $(seq 100); do grep -qF "$line" "$2" && return 0; sleep 0.1; done
  return 1
}
