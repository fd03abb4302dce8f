# Sourced by the scripts that show terramigraph.exe's windows under Wine: a private X server with a
# window manager, a private Wine prefix whose ports are mapped and checked before any program of ours
# runs, and an end that stops everything the session started, however the script ends.
#
#   session_start WORK     X server, window manager and prefix in the folder WORK (which it removes
#                          at the end); sets DISPLAY, WINEPREFIX and COM1_LINK
#   session_track PID      one more process to stop at the end (a simulator, the program)
#   session_fail TEXT      says which step failed, shows the logs of the session and ends with status 1
#
# and for what runs in the session, from the top of the source tree:
#   session_require_wine WHAT             installs Wine, the MinGW-w64 compiler and NSIS when they
#                                         are missing; when that fails, says which WHAT lacks and
#                                         ends with status 1
#   session_programs NAME LINUX_BUILD_DIR [PROGRAM...]
#                                         the Linux logger-sim and wait-for-colour (sim, x_seen) and the
#                                         further programs given, then terramigraph.exe built afresh
#                                         (exe); says under NAME what is missing and ends with status 1
#   session_start_sim ARGS...             logger-sim with ARGS on COM1_LINK, until its link is there
#                                         (status 1 when it is not within 5 s); sets sim_pid
#   session_stop_sim                      stops that simulator and removes its link
#   session_start_program FOLDER          terramigraph.exe started in FOLDER; sets program_pid
#   session_map_ports COMn=TARGET|COMn=... the prefix's ports mapped anew (empty: switched off) and checked
#   session_run LOG PROGRAM [ARG...]      wine PROGRAM with its output in the file LOG; sets status (Wine's
#                                         background processes keep the output handles of the first
#                                         program started in the prefix: never a pipe); a program
#                                         still running after 15 minutes is ended, status 124
# The X helpers of tests/e2e/x-helpers.sh (window, click, keys, shot...) work on the session's display.
#
# A script that shows the program's windows starts with all of that at once:
#   session_begin SCRIPT WHAT LINUX_BUILD_DIR SCREENSHOT_DIR [PROGRAM...]
#       SCRIPT (from the top of the source tree) run again with the serial devices covered, given
#       LINUX_BUILD_DIR and SCREENSHOT_DIR; WHAT named when a tool is missing; the programs of
#       session_programs; SCREENSHOT_DIR made afresh (shots, its full path); a session in a fresh
#       folder (work) under a UTF-8 locale; then defines
#         fail TEXT   leaves a screenshot of the whole screen and ends as session_fail does
#         step TEXT   names the step that a failure reports
#
# COM1 of the prefix leads to the fixed link COM1_LINK, which each simulator re-links to its own
# pseudo-terminal; COM2 to COM4 are switched off. A fresh prefix would map COM1 to /dev/ttyS0, the
# machine's console, so nothing but Wine's own set-up runs before the mapping is checked.

# Wine gives the machine's own serial devices the COM numbers the registry leaves free, and the
# program opens whatever port the system lists: every script that runs a program of ours under Wine
# starts with
#   session_cover_serial_devices SCRIPT "$@"      (SCRIPT from the top of the source tree)
# which runs SCRIPT again in a private mount namespace where each /dev/ttyS*, /dev/ttyUSB* and
# /dev/ttyACM* is covered by an empty plain file, so that no program of the run can reach a real device.
session_serial_devices_covered() {
  local device
  for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
    [ -e "$device" ] || continue
    [ -f "$device" ] || return 1
  done
}

session_cover_serial_devices() {
  local script=$1
  shift
  session_serial_devices_covered && return 0
  if [ -n "${TERRGR_SERIAL_NAMESPACE:-}" ]; then
    echo "$script: the serial devices are still reachable in the private namespace; nothing was run" >&2
    exit 1
  fi
  # Without root, a user namespace of one's own may mount as well.
  local user_namespace=()
  [ "$(id -u)" -eq 0 ] || user_namespace=(--map-root-user)
  exec env TERRGR_SERIAL_NAMESPACE=1 unshare --mount --propagation private "${user_namespace[@]}" bash -c '
    cover=$(mktemp /tmp/terrgr-no-serial-XXXXXX) || exit 1
    for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
      [ -e "$device" ] || continue
      mount --bind "$cover" "$device" || { echo "cannot cover $device" >&2; rm -f "$cover"; exit 1; }
    done
    rm -f "$cover"
    exec bash "$@"' cover-serial-devices "$script" "$@"
}

# shellcheck source=packages.sh
. scripts/packages.sh
# shellcheck source=../tests/e2e/x-helpers.sh
. tests/e2e/x-helpers.sh

session_work=
session_pids=()
session_step="setting up"

session_require_wine() {
  packages_install "${windows_packages[@]}" || true
  packages_require "$1" wine wineserver x86_64-w64-mingw32-g++-posix makensis || exit 1
}

session_programs() {
  local name=$1 linux_build=$2
  shift 2
  sim=$PWD/$linux_build/tools/logger-sim/logger-sim
  x_seen=$PWD/$linux_build/tests/e2e/wait-for-colour
  local program
  for program in "$sim" "$x_seen" "$@"; do
    [ -x "$program" ] || { echo "$name: no $program; build the Linux programs first" >&2; exit 1; }
  done
  scripts/build-windows.sh --target terramigraph >/dev/null
  exe=$PWD/build-windows/bin/terramigraph.exe
  [ -f "$exe" ] || { echo "$name: no $exe" >&2; exit 1; }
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

session_start_program() {
  (cd "$1" && exec wine "$exe") >"$session_work/program.log" 2>&1 &
  program_pid=$!
  session_track "$program_pid"
}

session_run() {
  local log=$1
  shift
  status=0
  # A program that hangs fails its step rather than the whole run: 124 then, as timeout says.
  timeout --kill-after=10 900 wine "$@" >"$log" 2>&1 || status=$?
}

session_stop() {
  # A second signal must not cut the clean-up short.
  trap "" INT TERM PIPE
  # Wine's processes first, through their server; then the simulators, the window manager and the X
  # server, the last started first.
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then timeout 10 wineserver -k 2>/dev/null || true; fi
  local i pid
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

# Maps the prefix's ports, each COMn=TARGET or COMn= (switched off), restarts Wine's server so that it
# reads them, and checks every one before anything of ours runs. Give every number a test uses and the
# ones below it, so that Wine numbers the machine's own serial devices above them.
session_map_ports() {
  local setup=$session_work/setup.log spec n target mapped i
  session_step="mapping the ports of the prefix"
  wineserver -k 2>/dev/null || true
  timeout 60 wineserver -w 2>/dev/null || true
  for spec in "$@"; do
    timeout 60 wine reg add 'HKLM\Software\Wine\Ports' /v "${spec%%=*}" /d "${spec#*=}" /f >>"$setup" 2>&1 ||
      session_fail "wine reg add ${spec%%=*}"
  done
  timeout 60 wineserver -w || session_fail "Wine's server did not end after the set-up"
  # The server reads the mapping when it starts again; kept up, later starts time the program only.
  wineserver -p >>"$session_work/wineserver.out" 2>&1
  timeout 60 wine cmd /c exit >>"$setup" 2>&1 || session_fail "wine cmd /c exit"
  # Wine's device manager rewrites the links a moment after the server's start: wait for ours. On a
  # busy machine it may end with the short program before it has written them; a program started
  # anew every five seconds brings it back.
  for spec in "$@"; do
    n=${spec%%=*}
    target=${spec#*=}
    for ((i = 0; i < 300; i++)); do
      if ((i > 0 && i % 50 == 0)); then timeout 60 wine cmd /c exit >>"$setup" 2>&1 || true; fi
      mapped=$(readlink "$WINEPREFIX/dosdevices/${n,,}" || true)
      if [ -n "$target" ]; then
        [ "$mapped" = "$target" ] && break
      elif ! [ -e "$WINEPREFIX/dosdevices/${n,,}" ] && ! [ -L "$WINEPREFIX/dosdevices/${n,,}" ]; then
        break
      fi
      sleep 0.1
    done
    [ "$i" -lt 300 ] || session_fail "$n leads to '$mapped', not to '${target:-nothing}'; nothing was run"
  done
  session_step="started"
}

session_begin() {
  local script=$1 what=$2 linux_build=$3 name
  shots=$4
  name=$(basename "$script" .sh)
  shift 4
  session_cover_serial_devices "$script" "$linux_build" "$shots"
  session_require_wine "$what"
  session_programs "$name" "$linux_build" "$@"
  rm -rf "$shots"
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
  work=$(mktemp -d "/tmp/terrgr-$name-XXXXXX")
  session_start "$work"
  # The program's Czech names reach Wine as UTF-8 only under a UTF-8 locale.
  export LC_ALL=C.UTF-8
  fail() {
    import -window root "$shots/failed-screen.png" 2>/dev/null || true
    [ -s "$work/sim.out" ] && sed 's/^/logger-sim: /' "$work/sim.out" >&2
    session_fail "$* (the screen at the failure: $shots/failed-screen.png)"
  }
  step() { session_step=$1; }
}

session_start() {
  session_work=$1
  trap session_stop EXIT
  trap 'exit 130' INT TERM
  session_serial_devices_covered || session_fail "the machine's serial devices are reachable; nothing was run"

  session_step="the X server and the window manager"
  x_start "$session_work" session_track 2>"$session_work/x.err" || session_fail "$(cat "$session_work/x.err")"

  session_step="the Wine prefix"
  export WINEPREFIX=$session_work/prefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  COM1_LINK=$session_work/com1
  mkdir -p "$WINEPREFIX"
  local setup=$session_work/setup.log
  # Wine ships no Arial; the metric-compatible face stands in for it and for its black cut.
  local face
  for face in "Arial" "Arial Black"; do
    timeout 120 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "Liberation Sans" /f \
      >>"$setup" 2>&1 || session_fail "wine reg add the font $face"
  done
  session_map_ports "COM1=$COM1_LINK" COM2= COM3= COM4=
  local n
  # The port variables would lead the program past the prefix's own COM ports.
  for n in 1 2 3 4; do unset "TERRGR_COM$n"; done
  session_step="started"
}
