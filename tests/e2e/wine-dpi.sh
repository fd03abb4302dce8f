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
# shellcheck source=../../scripts/wine-session.sh
. scripts/wine-session.sh
session_begin tests/e2e/wine-dpi.sh "Windows display scaling under Wine" "$linux_build" \
  "${2:-$linux_build/screenshots-wine-dpi}"
run=$work/run
mkdir -p "$run"

# A designed client coordinate pair or rectangle list, scaled: "x,y[,w,h]" times dpi/96.
scaled() {
  local IFS=, out=() v
  for v in $1; do out+=("$((v * dpi / 96))"); done
  echo "${out[*]}"
}

# Arguments of wait-for-colour with each rectangle scaled, one a line.
scaled_args() {
  local arg
  for arg in "$@"; do
    case $arg in
      *,*) scaled "$arg" ;;
      *) echo "$arg" ;;
    esac
  done
}

# A click at a designed place, scaled.
scaled_click() {
  local at
  at=$(scaled "$2")
  click "$1" "${at%,*}" "${at#*,}"
}

declare -A sizes
# The logger is a laptop's adapter on COM7 alone: "COM 1" reaches it through the system's port list.
session_map_ports COM1= COM2= COM3= COM4= COM5= COM6= "COM7=$COM1_LINK"
session_start_sim || fail "logger-sim did not start"
for dpi in 96 144; do
  step "the windows at $dpi DPI"
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >>"$work/setup.log" 2>&1 || fail "wine reg add LogPixels"
  session_start_program "$run"
  mapfile -t drawn < <(scaled_args "${main_drawn[@]}")
  main=$(window "$main_name" "${drawn[@]}") || fail "no main window drawn"
  shot "$main" "main-$dpi"
  sizes[main-$dpi]=$(size_of "$main")

  scaled_click "$main" 105,264
  settings=$(window '^NASTAVEN') || fail "no settings window"
  shot "$settings" "settings-$dpi"
  sizes[settings-$dpi]=$(size_of "$settings")
  xdotool windowactivate --sync "$settings" key Escape >/dev/null 2>&1 || true
  xdotool windowclose "$settings" 2>/dev/null || true
  sleep 0.5

  scaled_click "$main" 312,264
  mapfile -t complete < <(scaled_args "${readout_complete[@]}")
  readout=$(window "$readout_name" "${complete[@]}") || fail "no completed read-out window"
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
