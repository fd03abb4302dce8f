# Sourced (from the top of the source tree) by the scripts that show the programs' windows on a
# private display: the Linux program's, and the Windows program's under Wine, for which
# scripts/wine-session.sh adds a private Wine prefix. A private X server with a window manager, the
# simulated logger on a fixed link, and an end that stops everything the session started, however the
# script ends.
#
#   session_start_display WORK  the X server and the window manager, with their logs in the folder
#                               WORK (which it removes at the end); sets DISPLAY and COM1_LINK, the
#                               fixed link that each simulator re-links to its own pseudo-terminal
#   session_track PID           one more process to stop at the end (a simulator, the program)
#   session_at_stop COMMAND     a command run at the end before the processes are stopped
#   session_fail TEXT           says which step failed, shows the logs of the session and ends with
#                               status 1
#   session_linux_programs NAME LINUX_BUILD_DIR [PROGRAM...]
#                               the Linux logger-sim and wait-for-colour (sim, x_seen) and the further
#                               programs given, all built beforehand; says under NAME what is missing
#                               and ends with status 1
#   session_start_sim ARGS...   logger-sim with ARGS on COM1_LINK, until its link is there (status 1
#                               when it is not within 5 s); sets sim_pid
#   session_stop_sim            stops that simulator and removes its link
#   session_open NAME SCREENSHOT_DIR START
#                               SCREENSHOT_DIR made afresh (shots, its full path); a fresh folder
#                               (work) in which START WORK starts the session (session_start_display,
#                               or the Wine session's session_start), under a UTF-8 locale; then
#                               defines
#                                 fail TEXT   leaves a screenshot of the whole screen and ends as
#                                             session_fail does
#                                 step TEXT   names the step that a failure reports
# The X helpers of tests/e2e/x-helpers.sh (window, click, keys, shot...) work on the session's display.

# shellcheck source=../tests/e2e/x-helpers.sh
. tests/e2e/x-helpers.sh

session_work=
session_pids=()
session_stops=()
session_step="setting up"

session_linux_programs() {
  local name=$1 linux_build=$2
  shift 2
  sim=$PWD/$linux_build/tools/logger-sim/logger-sim
  x_seen=$PWD/$linux_build/tests/e2e/wait-for-colour
  local program
  for program in "$sim" "$x_seen" "$@"; do
    [ -x "$program" ] || { echo "$name: no $program; build the Linux programs first" >&2; exit 1; }
  done
}

session_start_sim() {
  rm -f "$COM1_LINK"
  "$sim" --link "$COM1_LINK" "$@" >"$session_work/sim.out" 2>"$session_work/sim.err" &
  sim_pid=$!
  session_track "$sim_pid"
  local i
  for ((i = 0; i < 100; i++)); do
    [ -L "$COM1_LINK" ] && return 0
    sleep 0.05
  done
  return 1
}

session_stop_sim() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -f "$COM1_LINK"
}

session_stop() {
  # A second signal must not cut the clean-up short.
  trap "" INT TERM PIPE
  local i pid command
  for command in "${session_stops[@]}"; do $command; done
  session_stops=()
  # The simulators, the program, the window manager and the X server, the last started first.
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    pid=${session_pids[i]}
    kill "$pid" 2>/dev/null || true
    timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  session_pids=()
  [ -n "$session_work" ] && rm -rf "$session_work"
  session_work=
}

session_track() { session_pids+=("$1"); }

session_at_stop() { session_stops+=("$1"); }

session_fail() {
  echo "FAILED at: $session_step: $*" >&2
  local log
  for log in "$session_work"/*.log "$session_work"/*.err; do
    [ -s "$log" ] || continue
    echo "--- ${log##*/}" >&2
    tail -n 20 "$log" | tr -d '\r' >&2
  done
  exit 1
}

session_start_display() {
  session_work=$1
  trap session_stop EXIT
  trap 'exit 130' INT TERM
  session_step="the X server and the window manager"
  x_start "$session_work" session_track 2>"$session_work/x.err" || session_fail "$(cat "$session_work/x.err")"
  COM1_LINK=$session_work/com1
  session_step="started"
}

session_open() {
  local name=$1 start=$3
  shots=$2
  rm -rf "$shots"
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
  work=$(mktemp -d "/tmp/terrgr-$name-XXXXXX")
  "$start" "$work"
  # The program's Czech names reach Wine as UTF-8 only under a UTF-8 locale.
  export LC_ALL=C.UTF-8
  fail() {
    import -window root "$shots/failed-screen.png" 2>/dev/null || true
    [ -s "$work/sim.out" ] && sed 's/^/logger-sim: /' "$work/sim.out" >&2
    session_fail "$* (the screen at the failure: $shots/failed-screen.png)"
  }
  step() { session_step=$1; }
}
