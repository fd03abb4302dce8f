#!/usr/bin/env bash
# terramigraph.exe under Wine at 96 and at 144 DPI (HKCU\Control Panel\Desktop\LogPixels): the main
# window, the settings window and a completed read-out window, each left as a screenshot in
# SCREENSHOT_DIR (main-96.png, main-144.png, ...) to be looked at; at 144 DPI each window is checked
# to be 1.5 times as large as at 96 DPI, and the read-out window to draw its red battery charge and
# yellow save button where the design puts them, scaled. The logger is on COM7 alone, so every
# read-out also shows the window program reaching a laptop's adapter through "COM 1".
#
#   tests/e2e/wine-dpi.sh [LINUX_BUILD_DIR [SCREENSHOT_DIR]]
#
# Says SKIPPED and ends with status 0 without Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-build}
shots=${2:-$linux_build/screenshots-wine-dpi}

# shellcheck source=../../scripts/wine-session.sh
. scripts/wine-session.sh
session_cover_serial_devices tests/e2e/wine-dpi.sh "$@"
session_skip_without_wine "Windows display scaling under Wine"
session_programs wine-dpi "$linux_build"

rm -rf "$shots"
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

work=$(mktemp -d /tmp/terrgr-wine-dpi-XXXXXX)
session_start "$work"
export LC_ALL=C.UTF-8
run=$work/run
mkdir -p "$run"

fail() {
  import -window root "$shots/failed-screen.png" 2>/dev/null || true
  session_fail "$*"
}

# A designed client coordinate pair or rectangle list, scaled: "x,y[,w,h]" times dpi/96.
scaled() {
  local IFS=, out=() v
  for v in $1; do out+=("$((v * dpi / 96))"); done
  echo "${out[*]}"
}

window() {
  local found
  found=$("$x_seen" --name "$1" "${@:2}" --timeout 20000 2>>"$work/seen.err") || return 1
  echo "${found%% *}"
}

size_of() {
  local geometry
  geometry=$(xwininfo -id "$1")
  echo "$(sed -n 's/.*Width: *//p' <<<"$geometry") $(sed -n 's/.*Height: *//p' <<<"$geometry")"
}

click() {
  local at
  at=$(scaled "$2")
  xdotool mousemove --window "$1" "${at%,*}" "${at#*,}" sleep 0.05 click 1
  sleep 0.3
}

shot() {
  sleep 0.3
  import -frame -window "$1" "$shots/$2.png" || fail "no screenshot of $2"
}

declare -A sizes
# The logger is a laptop's adapter on COM7 alone: "COM 1" reaches it through the system's port list.
session_map_ports COM1= COM2= COM3= COM4= COM5= COM6= "COM7=$COM1_LINK"
session_start_sim || fail "logger-sim did not start"
for dpi in 96 144; do
  session_step="the windows at $dpi DPI"
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >>"$work/setup.log" 2>&1 || fail "wine reg add LogPixels"
  session_start_program "$run"
  main=$(window "$main_name" --in "$(scaled 200,32,260,40)" --colour ff0000) || fail "no main window drawn"
  shot "$main" "main-$dpi"
  sizes[main-$dpi]=$(size_of "$main")

  click "$main" 105,264
  settings=$(window '^NASTAVEN') || fail "no settings window"
  shot "$settings" "settings-$dpi"
  sizes[settings-$dpi]=$(size_of "$settings")
  xdotool windowactivate --sync "$settings" key Escape >/dev/null 2>&1 || true
  xdotool windowclose "$settings" 2>/dev/null || true
  sleep 0.5

  click "$main" 312,264
  readout=$(window "$readout_name" --in "$(scaled 120,232,300,20)" --colour ff0000 \
    --in "$(scaled 152,288,155,41)" --colour ffff00) || fail "no completed read-out window"
  shot "$readout" "readout-$dpi"
  echo "PASS  the read-out at $dpi DPI went through \"COM 1\" to the adapter on COM7"
  sizes[readout-$dpi]=$(size_of "$readout")

  timeout 10 wineserver -k 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  timeout 30 wineserver -p >>"$work/setup.log" 2>&1 || true
done

status=0
for name in main settings readout; do
  read -r w96 h96 <<<"${sizes[$name-96]}"
  read -r w144 h144 <<<"${sizes[$name-144]}"
  # The frame and caption are the window manager's: the inside grows by 1.5, give or take a little.
  if [ $((w144 * 100 / w96)) -ge 140 ] && [ $((w144 * 100 / w96)) -le 160 ] &&
    [ $((h144 * 100 / h96)) -ge 140 ] && [ $((h144 * 100 / h96)) -le 160 ]; then
    echo "PASS  $name: ${w96}x${h96} at 96 DPI, ${w144}x${h144} at 144 DPI"
  else
    echo "FAIL  $name: ${w96}x${h96} at 96 DPI, ${w144}x${h144} at 144 DPI, not 1.5 times"
    status=1
  fi
done
echo "Screenshots in $shots"
exit "$status"
