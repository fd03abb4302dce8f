#!/usr/bin/env bash
# Runs the Windows build under Wine, in a private prefix whose COM1 leads to the Linux logger-sim:
#   scripts/wine-test.sh [LINUX_BUILD_DIR]           the Windows test programs and the command line
#   scripts/wine-test.sh --bench [LINUX_BUILD_DIR]   the Windows figures (name value unit lines)
# LINUX_BUILD_DIR (default build) holds the Linux logger-sim and terramigraph-cli. Installs Wine when
# it can; says so and ends with status 0 when it cannot.
#
# The ports are mapped before anything that may open one runs: a fresh prefix maps COM1 to
# /dev/ttyS0, which on these machines is the system console. COM1 is pointed at a fixed link in a
# private folder that each simulator re-links to its own pseudo-terminal; COM2 to COM4 are switched
# off. Later the same link is COM7 alone (a laptop's adapter, which "COM 1" reaches) and COM1 and COM7
# together (a built-in port beside it). The whole run is in a private mount namespace in which the
# machine's serial devices are plain files (Wine numbers them above the mapped ports). Wine's own
# background processes keep the output handles of the first program started in the prefix, so every
# output goes to a file, never into a pipe.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=wine-session.sh
. scripts/wine-session.sh
session_cover_serial_devices scripts/wine-test.sh "$@"

mode=test
if [ "${1:-}" = "--bench" ]; then
  mode=bench
  shift
fi
linux_build=${1:-build}

skip() {
  echo "Windows tests under Wine SKIPPED: $*"
  exit 0
}

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null ||
  ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: wine wine64 g++-mingw-w64-x86-64-posix"
  { "${sudo_cmd[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      wine wine64 g++-mingw-w64-x86-64-posix; } || true
fi
command -v wine >/dev/null || skip "Wine could not be installed"
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "the MinGW-w64 compiler could not be installed"

sim=$linux_build/tools/logger-sim/logger-sim
linux_cli=$linux_build/tools/cli/terramigraph-cli
for program in "$sim" "$linux_cli"; do
  [ -x "$program" ] || { echo "wine-test: no $program; build the Linux programs first" >&2; exit 1; }
done

scripts/build-windows.sh >/dev/null
win=build-windows

work=$(mktemp -d /tmp/terrgr-wine-XXXXXX)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
com1_link=$work/com1
sim_pid=

finish() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# --- The prefix and its ports, checked before any program of ours runs. ---------------------------
if ! session_serial_devices_covered; then
  echo "wine-test: the machine's serial devices are reachable; nothing was run" >&2
  exit 1
fi
mkdir -p "$WINEPREFIX"

# Maps the prefix's ports, COMn=TARGET or COMn= (switched off), and checks each before anything runs.
# Every number the test uses and the ones below it are given, so that Wine numbers the machine's own
# serial devices above them.
map_ports() {
  local spec n target mapped
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  for spec in "$@"; do
    wine reg add 'HKLM\Software\Wine\Ports' /v "${spec%%=*}" /d "${spec#*=}" /f >>"$work/setup.log" 2>&1
  done
  wineserver -w
  # The server re-reads the mapping when it starts again; keep it up for the rest of the run.
  wineserver -p >>"$work/setup.log" 2>&1
  wine cmd /c exit >>"$work/setup.log" 2>&1
  for spec in "$@"; do
    n=${spec%%=*}
    target=${spec#*=}
    mapped=$(readlink "$WINEPREFIX/dosdevices/${n,,}" || true)
    if [ -n "$target" ] && [ "$mapped" != "$target" ]; then
      echo "wine-test: $n of the test prefix leads to '$mapped', not to $target; nothing was run" >&2
      exit 1
    fi
    if [ -z "$target" ] && { [ -e "$WINEPREFIX/dosdevices/${n,,}" ] || [ -L "$WINEPREFIX/dosdevices/${n,,}" ]; }; then
      echo "wine-test: $n of the test prefix is still mapped; nothing was run" >&2
      exit 1
    fi
  done
}
map_ports "COM1=$com1_link" COM2= COM3= COM4=

# The port mapping's variables would lead the Windows programs past the prefix's COM ports, where
# ./test points them at missing paths; here each COM number is the prefix's own.
for n in 1 2 3 4; do unset "TERRGR_COM$n"; done

# --- Helpers. --------------------------------------------------------------------------------------
# Starts logger-sim with the given options on the COM1 link and waits until the link is there.
start_sim() {
  "$sim" --link "$com1_link" "$@" >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -L "$com1_link" ] && return 0
    sleep 0.05
  done
  echo "wine-test: logger-sim $* did not start" >&2
  cat "$work/sim.err" >&2
  exit 1
}

stop_sim() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
  rm -f "$com1_link"
}

# Runs a Windows program with its output in a file; prints the file on failure. Sets $status.
run_win() {
  local log=$1
  shift
  status=0
  wine "$@" >"$log" 2>&1 || status=$?
}

failures=0
check() {
  local what=$1 log=$2
  if [ "$status" -eq 0 ]; then
    echo "PASS  $what"
  else
    echo "FAIL  $what (status $status)"
    sed 's/^/      /' "$log"
    failures=$((failures + 1))
  fi
}

# --- Benchmarks. -----------------------------------------------------------------------------------
if [ "$mode" = bench ]; then
  start_sim --sensors 1 --coarse --samples 2000 --pace 8.33
  run_win "$work/paced.log" "$win/bench-bin/bench_win_link.exe" paced
  tr -d '\r' <"$work/paced.log"
  stop_sim
  start_sim
  run_win "$work/upload.log" "$win/bench-bin/bench_win_link.exe" upload
  tr -d '\r' <"$work/upload.log"
  stop_sim
  # The prefix's server is up: the time is the program's own start, to its help printed.
  best=
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    wine "$win/bin/terramigraph-cli.exe" --help >"$work/help.log" 2>&1
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "win_cli_start_ms $best ms"
  exit 0
fi

# --- The logic, data and clock suites. --------------------------------------------------------------
for t in test_clock test_settings_entries test_encodings test_data; do
  run_win "$work/$t.log" "$win/tests-bin/$t.exe"
  check "$t.exe" "$work/$t.log"
done

# --- The window layer, on a display of its own with a window manager. --------------------------------
# The forms' activations need a window manager; Wine draws the system's controls into Xvfb.
# The program files' resources, and the command line in a console of the test's own (a window).
if command -v xvfb-run >/dev/null && command -v openbox >/dev/null; then
  for t in test_windows test_programs; do
  status=0
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    status=0
    wine "$1" >"$2" 2>&1 || status=$?
    kill "$wm" 2>/dev/null
    exit "$status"' windows "$win/tests-bin/$t.exe" "$work/$t.log" || status=$?
  check "$t.exe" "$work/$t.log"
  done
else
  echo "SKIP  test_windows.exe: no xvfb-run or openbox (scripts/install-deps.sh installs them)"
fi

# --- The link over COM1: one simulator set-up per test group. ---------------------------------------
link_groups=(
  "LoggerOnCom1|"
  "HungUpLoggerOnCom1|--hang-up-after 100"
)
for entry in "${link_groups[@]}"; do
  group=${entry%%|*}
  read -r -a options <<<"${entry#*|}"
  start_sim "${options[@]}"
  run_win "$work/$group.log" "$win/tests-bin/test_com_link.exe" --gtest_filter="$group.*"
  check "test_com_link.exe $group" "$work/$group.log"
  stop_sim
done

# --- A laptop whose one adapter is COM7, and a PC with a built-in COM1 beside it. --------------------
map_ports COM1= COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
run_win "$work/AdapterOnCom7.log" "$win/tests-bin/test_com_link.exe" --gtest_filter="AdapterOnCom7.*"
check "test_com_link.exe AdapterOnCom7" "$work/AdapterOnCom7.log"
stop_sim
map_ports "COM1=$com1_link" COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
run_win "$work/BuiltIn.log" "$win/tests-bin/test_com_link.exe" --gtest_filter="BuiltInCom1AndAdapterOnCom7.*"
check "test_com_link.exe BuiltInCom1AndAdapterOnCom7" "$work/BuiltIn.log"
stop_sim
map_ports "COM1=$com1_link" COM2= COM3= COM4= COM5= COM6= COM7=

# --- The command line against the simulator through COM1, beside the Linux one. ----------------------
cli=$PWD/$win/bin/terramigraph-cli.exe
out=$work/out
mkdir -p "$out"
# Runs the Windows command line in $out with stdout and stderr in files; sets $status.
run_cli() {
  local name=$1
  shift
  status=0
  (cd "$out" && wine "$cli" "$@" >"$work/$name.stdout" 2>"$work/$name.stderr") || status=$?
}
# One check of the command line: the status it ended with and a condition on what it left.
expect() {
  local what=$1 want=$2 name=$3
  shift 3
  if [ "$status" -eq "$want" ] && "$@"; then
    echo "PASS  terramigraph-cli.exe $what"
  else
    echo "FAIL  terramigraph-cli.exe $what (status $status, expected $want)"
    sed 's/^/      stdout: /' "$work/$name.stdout"
    sed 's/^/      stderr: /' "$work/$name.stderr"
    failures=$((failures + 1))
  fi
}
same_bytes() { cmp -s "$1" "$2"; }
holds() { tr -d '\r' <"$1" | grep -qF -- "$2"; }
same_text() { diff <(tr -d '\r' <"$1") <(tr -d '\r' <"$2") >/dev/null; }
always() { true; }

# Names with Czech letters reach Wine as UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8

run_cli help --help
expect "--help" 0 help holds "$work/help.stdout" "readout"

start_sim
"$linux_cli" readout --device "$com1_link" --out "$work/linux.txt" >"$work/linux.stdout" 2>/dev/null
run_cli readout readout --port "COM 1" --out "měření.txt"
expect "readout over COM 1 writes the Linux program's bytes under a Czech name" 0 readout \
  same_bytes "$out/měření.txt" "$work/linux.txt"
expect "readout prints the Linux program's result lines" 0 readout same_text "$work/readout.stdout" "$work/linux.stdout"
run_cli refused readout --port "COM 1" --out "měření.txt"
expect "readout refuses an existing file without --force" 9 refused holds "$work/refused.stderr" "SOUBOR JIŽ EXISTUJE"
printf 'old' >"$out/old.txt"
run_cli forced readout --port "COM 1" --out "old.txt" --force
expect "readout --force replaces an existing file" 0 forced same_bytes "$out/old.txt" "$work/linux.txt"

before=$(date '+%Y-%m-%d %H:%M')
run_cli setup setup --port "COM 1" --sensors 1,3 --resolution 0,2% --interval 15 --start "2029-06-01 08:00"
after=$(date '+%Y-%m-%d %H:%M')
next=$(date -d "@$(($(date +%s) + 60))" '+%Y-%m-%d %H:%M')
sleep 0.3
frame=$(tail -n 1 "$work/sim.out")
expect "setup over COM 1 sends the frame of its options" 0 setup always
case "$frame" in
  *"start 2029-06-01 08:00, interval 15 min, sensors 1,3, resolution 0.2 %, sum ok"*) echo "PASS  the simulator got: $frame" ;;
  *) echo "FAIL  the simulator got: $frame"; failures=$((failures + 1)) ;;
esac
case "$frame" in
  *"clock $before,"* | *"clock $after,"* | *"clock $next,"*) echo "PASS  the frame's clock is the local time ($before)" ;;
  *) echo "FAIL  the frame's clock is not the local time $before: $frame"; failures=$((failures + 1)) ;;
esac
stop_sim

# Ctrl-C (SIGINT to the Wine process) stops a read-out before its next byte: status 130, no file, the
# port free for the next read-out.
start_sim --pace 29.3
(
  cd "$out"
  wine "$cli" readout --port "COM 1" --out "stopped.txt" >"$work/stopped.stdout" 2>"$work/stopped.stderr" &
  pid=$!
  for _ in $(seq 100); do
    grep -q '/' "$work/stopped.stderr" 2>/dev/null && break
    sleep 0.1
  done
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
  exit "$status"
) && status=0 || status=$?
stopped_cleanly() { [ ! -e "$out/stopped.txt" ] && holds "$work/stopped.stderr" "Čtení dat přerušeno"; }
expect "Ctrl-C stops a read-out with status 130 and writes no file" 130 stopped stopped_cleanly
run_cli afterstop readout --port "COM 1" --out "afterstop.txt"
expect "the port is free again after Ctrl-C" 0 afterstop test -s "$out/afterstop.txt"
stop_sim

# Wine counts a port whose link leads nowhere as absent: the simulator keeps COM1 there.
start_sim
run_cli ports ports
expect "ports lists COM 1 as the system's COM1 without opening a port" 0 ports \
  holds "$work/ports.stdout" 'COM 1  COM1  (automaticky)'
stop_sim

run_cli noport readout --port "COM 2" --out "x.txt"
expect "readout on a port the system does not have says so" 3 noport holds "$work/noport.stderr" "Seriový port se nepřipojil"
run_cli badtext readout --port "COM1" --out "x.txt"
expect "a port text other than the four is a command-line error with the hint" 2 badtext \
  holds "$work/badtext.stderr" "zadejte „COM 1“ až „COM 4“, nebo --device COM7"
run_cli helpwin --help
no_linux_words() { ! tr -d '\r' <"$1" | grep -qE '/dev/|XDG_CONFIG|dialout|SIGHUP|by-id'; }
expect "--help speaks of Windows and names no Linux path" 0 helpwin no_linux_words "$work/helpwin.stdout"
expect "--help names the port file under %APPDATA%" 0 helpwin holds "$work/helpwin.stdout" '%APPDATA%\terramigraph\ports.conf'

# The adapter on COM7, nothing on COM1 to COM6: "COM 1" is COM7.
map_ports COM1= COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
run_cli com7ports ports
expect "ports names COM7 for COM 1 with the rule that gave it" 0 com7ports \
  holds "$work/com7ports.stdout" 'COM 1  COM7  (automaticky, port systému bez vlastního čísla 1 až 4)'
run_cli com7readout readout --port "COM 1" --out "adapter.txt"
expect "readout over \"COM 1\" reaches the adapter on COM7 and writes the Linux program's bytes" 0 com7readout \
  same_bytes "$out/adapter.txt" "$work/linux.txt"
run_cli com7device readout --device com7 --out "by-device.txt"
expect "readout --device com7 opens COM7" 0 com7device same_bytes "$out/by-device.txt" "$work/linux.txt"
stop_sim

# A built-in COM1 beside the adapter on COM7: "COM 1" is COM1, "COM 2" is COM7.
map_ports "COM1=$com1_link" COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
run_cli bothports ports
both_named() {
  holds "$1" 'COM 1  COM1  (automaticky)' && holds "$1" 'COM 2  COM7  (automaticky, port systému bez vlastního čísla 1 až 4)'
}
expect "ports gives COM 1 the built-in COM1 and COM 2 the adapter on COM7" 0 bothports both_named "$work/bothports.stdout"
run_cli com2readout readout --port "COM 2" --out "second.txt"
expect "readout over \"COM 2\" reaches COM7" 0 com2readout same_bytes "$out/second.txt" "$work/linux.txt"
stop_sim

if [ "$failures" -gt 0 ]; then
  echo "Windows tests under Wine: $failures failed"
  exit 1
fi
echo "Windows tests under Wine passed."
