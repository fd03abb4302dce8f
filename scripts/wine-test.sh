#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, in a session of scripts/wine-session.sh: a private X server
# with a window manager and a private prefix whose COM1 leads to the Linux logger-sim; later the same
# link is COM7 alone (a laptop's adapter, which "COM 1" reaches), COM1 and COM7 together (a
# built-in port beside it), and COM7 pulled out and plugged back beside another port on COM8.
#   scripts/wine-test.sh [LINUX_BUILD_DIR]
# The logic, data and clock suites, the window layer, the link over COM1 and the command line beside
# the Linux one. LINUX_BUILD_DIR (default build) holds the Linux logger-sim, wait-for-colour and
# terramigraph-cli; the Windows programs are build-windows/'s (scripts/build-windows.sh). CTest runs it
# as the test wine_suites. Installs Wine when it is missing; fails naming it when that cannot be done.
# Wine's own background processes keep the output handles of the first program started in the prefix,
# so every output goes to a file, never into a pipe.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=wine-session.sh
. scripts/wine-session.sh
session_cover_serial_devices scripts/wine-test.sh "$@"

linux_build=${1:-build}
session_require_wine "Windows tests under Wine"
linux_cli=$PWD/$linux_build/tools/cli/terramigraph-cli
linux_view=$PWD/$linux_build/viewer/terramigraph-view
session_programs wine-test "$linux_build" "$linux_cli" "$linux_view"
win=build-windows

work=$(mktemp -d /tmp/terrgr-wine-XXXXXX)
session_start "$work"
com1_link=$COM1_LINK

# --- Helpers. --------------------------------------------------------------------------------------
start_sim() { session_start_sim "$@" || session_fail "logger-sim $* did not start"; }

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

# --- The logic, data and clock suites. --------------------------------------------------------------
for t in test_clock test_settings_entries test_encodings test_data; do
  session_run "$work/$t.log" "$win/tests-bin/$t.exe"
  check "$t.exe" "$work/$t.log"
done

# --- The canvas and its pictures, with no display at all (exports from the command line need none).
status=0
env -u DISPLAY wine "$win/tests-bin/test_drawing.exe" >"$work/test_drawing.log" 2>&1 || status=$?
check "test_drawing.exe (no display)" "$work/test_drawing.log"
# Wine's desktop process, once started without a display, would go on serving the prefix with no
# display for every later program while it lives: end it before the window tests.
session_stop_wine

# --- The window layer, on the session's display with its window manager. ------------------------------
# The forms' activations need a window manager; Wine draws the system's controls into the X server.
session_run "$work/test_windows.log" "$win/tests-bin/test_windows.exe"
check "test_windows.exe" "$work/test_windows.log"
session_run "$work/test_programs.log" "$win/tests-bin/test_programs.exe"
check "test_programs.exe" "$work/test_programs.log"

# --- The link over COM1: one simulator set-up per test group. ---------------------------------------
link_groups=(
  "LoggerOnCom1|"
  "HungUpLoggerOnCom1|--hang-up-after 100"
)
for entry in "${link_groups[@]}"; do
  group=${entry%%|*}
  read -r -a options <<<"${entry#*|}"
  start_sim "${options[@]}"
  session_run "$work/$group.log" "$win/tests-bin/test_com_link.exe" --gtest_filter="$group.*"
  check "test_com_link.exe $group" "$work/$group.log"
  session_stop_sim
done

# --- A laptop whose one adapter is COM7, and a PC with a built-in COM1 beside it. --------------------
session_map_ports COM1= COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
session_run "$work/AdapterOnCom7.log" "$win/tests-bin/test_com_link.exe" --gtest_filter="AdapterOnCom7.*"
check "test_com_link.exe AdapterOnCom7" "$work/AdapterOnCom7.log"
session_stop_sim
session_map_ports "COM1=$com1_link" COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
session_run "$work/BuiltIn.log" "$win/tests-bin/test_com_link.exe" --gtest_filter="BuiltInCom1AndAdapterOnCom7.*"
check "test_com_link.exe BuiltInCom1AndAdapterOnCom7" "$work/BuiltIn.log"
session_stop_sim

# --- The adapter on COM7 pulled out and plugged back while the link runs, another port on COM8. ------
# The test takes COM7 off the serial drivers' key and asks through a file in $plug for the prefix's
# link for COM7 to go ("unplug"), then to come back ("plug"); each step answers with STEP-done. COM8
# is a second simulator, which would answer if "COM 1" moved to it.
com8_link=$work/com8
session_map_ports COM1= COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link" "COM8=$com8_link"
start_sim
"$sim" --link "$com8_link" >"$work/sim8.out" 2>&1 &
com8_sim=$!
session_track "$com8_sim"
plug=$work/plug
mkdir -p "$plug"
answer_plug_steps() {
  local step i
  for step in unplug plug; do
    for ((i = 0; i < 600; i++)); do
      [ -e "$plug/$step" ] && break
      sleep 0.1
    done
    [ -e "$plug/$step" ] || return 0
    if [ "$step" = unplug ]; then
      rm -f "$WINEPREFIX/dosdevices/com7"
    else
      ln -s "$com1_link" "$WINEPREFIX/dosdevices/com7"
    fi
    touch "$plug/$step-done"
  done
}
answer_plug_steps &
plug_steps=$!
session_track "$plug_steps"
TERRGR_PLUG_FOLDER=$plug session_run "$work/Unplugged.log" "$win/tests-bin/test_com_link.exe" \
  --gtest_filter="UnpluggedAdapterOnCom7.*"
check "test_com_link.exe UnpluggedAdapterOnCom7" "$work/Unplugged.log"
kill "$plug_steps" "$com8_sim" 2>/dev/null || true
wait "$plug_steps" "$com8_sim" 2>/dev/null || true
session_stop_sim
session_map_ports "COM1=$com1_link" COM2= COM3= COM4= COM5= COM6= COM7= COM8=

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

# Both command lines keep their read-outs in journals of this run's own: the Linux one under a
# folder of $work, the Windows one in the private prefix's %LOCALAPPDATA% (Wine sets it from its
# profile of the prefix, whatever the environment says).
journal_of_prefix() { echo "$WINEPREFIX"/drive_c/users/*/AppData/Local/terramigraph/cteni; }
# The battery line as the Linux program prints it, then the file's name and the journal's entry.
same_result() {
  local lines entry
  mapfile -t lines < <(tr -d '\r' <"$1")
  entry=$(ls "$(journal_of_prefix)")
  [ "${lines[0]}" = "$(head -n 1 "$2")" ] && [ "${lines[1]}" = "Soubor: měření.txt" ] &&
    [[ "${lines[2]}" == "Deník čtení: C:\\users\\"*"\\AppData\\Local\\terramigraph\\cteni\\$entry" ]]
}

start_sim
XDG_DATA_HOME=$work/linux-data "$linux_cli" readout --device "$com1_link" --out "$work/linux.txt" >"$work/linux.stdout" 2>/dev/null
run_cli readout readout --port "COM 1" --out "měření.txt"
expect "readout over COM 1 writes the Linux program's bytes under a Czech name" 0 readout \
  same_bytes "$out/měření.txt" "$work/linux.txt"
expect "readout keeps the read-out in the journal under %LOCALAPPDATA%" 0 readout \
  same_bytes "$(journal_of_prefix)/$(ls "$(journal_of_prefix)" | head -n 1)" "$work/linux.txt"
expect "readout prints the Linux program's battery line, the file and the journal's entry" 0 readout \
  same_result "$work/readout.stdout" "$work/linux.stdout"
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
session_stop_sim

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
session_stop_sim

# Wine counts a port whose link leads nowhere as absent: the simulator keeps COM1 there.
start_sim
run_cli ports ports
expect "ports lists COM 1 as the system's COM1 without opening a port" 0 ports \
  holds "$work/ports.stdout" 'COM 1  COM1  (automaticky)'
session_stop_sim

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
session_map_ports COM1= COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
run_cli com7ports ports
expect "ports names COM7 for COM 1 with the rule that gave it" 0 com7ports \
  holds "$work/com7ports.stdout" 'COM 1  COM7  (automaticky, port systému bez vlastního čísla 1 až 4)'
run_cli com7readout readout --port "COM 1" --out "adapter.txt"
expect "readout over \"COM 1\" reaches the adapter on COM7 and writes the Linux program's bytes" 0 com7readout \
  same_bytes "$out/adapter.txt" "$work/linux.txt"
run_cli com7device readout --device com7 --out "by-device.txt"
expect "readout --device com7 opens COM7" 0 com7device same_bytes "$out/by-device.txt" "$work/linux.txt"
session_stop_sim

# A built-in COM1 beside the adapter on COM7: "COM 1" is COM1, "COM 2" is COM7.
session_map_ports "COM1=$com1_link" COM2= COM3= COM4= COM5= COM6= "COM7=$com1_link"
start_sim
run_cli bothports ports
both_named() {
  holds "$1" 'COM 1  COM1  (automaticky)' && holds "$1" 'COM 2  COM7  (automaticky, port systému bez vlastního čísla 1 až 4)'
}
expect "ports gives COM 1 the built-in COM1 and COM 2 the adapter on COM7" 0 bothports both_named "$work/bothports.stdout"
run_cli com2readout readout --port "COM 2" --out "second.txt"
expect "readout over \"COM 2\" reaches COM7" 0 com2readout same_bytes "$out/second.txt" "$work/linux.txt"
session_stop_sim

# --- The chart viewer's exports with no display, beside the Linux viewer's. ---------------------------
# Two campaigns overlaid, one under a Czech name and one whose name a spreadsheet would take for a
# formula: both CSV forms byte for byte, the SVG with the same elements, the PNG of the same size.
views=$work/views
mkdir -p "$views/win" "$views/linux"
cp tests/e2e/expected-save.txt "$views/měření.txt"
cp tests/e2e/expected-save.txt "$views/=HYPERLINK(1).txt"
view_exports() {
  local to=$1
  echo --export-csv "$to/data.csv" --export-csv-excel "$to/excel.csv" --export-svg "$to/graf.svg" \
    --export-png "$to/graf.png"
}
view_exe=$PWD/$win/bin/terramigraph-view.exe
linux_view_exe=$linux_view
status=0
(cd "$views" && env -u DISPLAY wine "$view_exe" $(view_exports win) -- \
  "měření.txt" "=HYPERLINK(1).txt" >"$work/view-win.log" 2>&1) || status=$?
(cd "$views" && "$linux_view_exe" $(view_exports linux) -- "měření.txt" "=HYPERLINK(1).txt" \
  >"$work/view-linux.log" 2>&1) || status=$?
png_size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }
# The texts' widths are the system's fonts' own, so the SVG's places may differ: its elements may not.
svg_elements() { grep -o '<[a-z]*' "$1" | sort | uniq -c; }
for file in data.csv excel.csv; do
  cmp -s "$views/win/$file" "$views/linux/$file" || { echo "      $file differs"; status=1; }
done
[ "$(svg_elements "$views/win/graf.svg")" = "$(svg_elements "$views/linux/graf.svg")" ] ||
  { echo "      the SVGs differ in their elements"; status=1; }
[ "$(png_size "$views/win/graf.png")" = "$(png_size "$views/linux/graf.png")" ] || { echo "      the PNGs differ in size"; status=1; }
cat "$work/view-linux.log" >>"$work/view-win.log"
check "terramigraph-view.exe exports as the Linux viewer does (CSV and Excel CSV bytes, SVG elements, PNG size)" "$work/view-win.log"

if [ "$failures" -gt 0 ]; then
  echo "Windows tests under Wine: $failures failed"
  exit 1
fi
echo "Windows tests under Wine passed."
