#!/usr/bin/env bash
# terramigraph.exe under Wine at 96 and at 144 DPI (HKCU\Control Panel\Desktop\LogPixels): the main
# window, the settings window, a completed read-out window and terramigraph-view.exe's chart of a saved
# read-out, each left as a screenshot in SCREENSHOT_DIR (main-96.png, main-144.png, ...) to be looked
# at; at 144 DPI each window is checked to be 1.5 times as large as at 96 DPI, the read-out window to
# draw its red battery charge and yellow save button where the design puts them, scaled, and the
# chart its legend's swatch and text 1.5 times as large, while its exported PNG stays the same. The
# logger is on COM7 alone, so every read-out also shows the window program reaching a laptop's
# adapter through "COM 1".
#
#   tests/e2e/wine-dpi.sh [LINUX_BUILD_DIR [SCREENSHOT_DIR]]
#
# Installs Wine when it is missing; fails naming it when that cannot be done.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-build}
# shellcheck source=../../scripts/wine-session.sh
. scripts/wine-session.sh
session_begin tests/e2e/wine-dpi.sh "Windows display scaling under Wine" "$linux_build" \
  "${2:-$linux_build/screenshots-wine-dpi}"
run=$work/run
mkdir -p "$run"
scripts/build-windows.sh --target terramigraph-view >/dev/null
view=$PWD/build-windows/bin/terramigraph-view.exe
[ -f "$view" ] || fail "no $view"
cp tests/e2e/expected-save.txt "$run/mereni.txt"
view_name='^mereni.txt – Terramigraph – graf$'
# Sensor 1's colour, which its legend swatch is filled with.
sensor1=0072b2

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

# The size "WxH" of what a picture shows in the colour, or of its dark pixels (colour "dark"),
# within a crop "W,H,X,Y" of it.
extent() {
  local picture=$1 colour=$2 crop=$3 IFS=,
  local -a c
  read -r -a c <<<"$crop"
  if [ "$colour" = dark ]; then
    convert "$picture" -crop "${c[0]}x${c[1]}+${c[2]}+${c[3]}" +repage -colorspace gray -threshold 60% -trim \
      -format '%wx%h' info: 2>/dev/null
  else
    convert "$picture" -crop "${c[0]}x${c[1]}+${c[2]}+${c[3]}" +repage -fill white +opaque "#$colour" -trim \
      -format '%wx%h' info: 2>/dev/null
  fi
}

# The viewer's window at this DPI: placed where its settings say (in designed pixels), the chart
# drawn; its legend's first swatch and name measured in the screenshot.
view_at_dpi() {
  local settings chart at x y s
  settings=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")/terramigraph
  mkdir -p "$settings"
  printf 'bounds=40,30,760,560\r\n' >"$settings/terramigraph-view.txt"
  (cd "$run" && exec wine "$view" mereni.txt) >"$work/view-$dpi.log" 2>&1 &
  session_track $!
  chart=$(window "$view_name" --in "$(scaled 0,0,600,120)" --colour "$sensor1") || fail "no chart window drawn"
  shot "$chart" "view-$dpi"
  shot "$chart" "view-inside-$dpi" inside
  sizes[view-$dpi]=$(size_of "$chart")
  # The swatch: the first pixel of its colour in the window's top rows is its top left corner.
  at=$(convert "$shots/view-inside-$dpi.png" -crop "$(scaled 600,120 | tr , x)+0+0" txt:- |
    grep -i "#$sensor1" | head -n 1 | cut -d: -f1 || true)
  [ -n "$at" ] || fail "no legend swatch of sensor 1 at $dpi DPI"
  x=${at%,*}
  y=${at#*,}
  s=$(scaled 24,24)
  swatch[$dpi]=$(extent "$shots/view-inside-$dpi.png" "$sensor1" "${s},$((x - 2)),$((y - 2))")
  # The name beside the swatch: its dark pixels, from the swatch's right edge to the next entry.
  legend_text[$dpi]=$(extent "$shots/view-inside-$dpi.png" dark \
    "$(scaled 60,24),$((x + $(scaled 14))),$((y - $(scaled 6)))")
  # The mouse reaches the chart in its own pixels: over the plot, the time and value under it show
  # in the status line below the table; a click on the swatch hides sensor 1.
  local width height before after
  read -r width height < <(size_of "$chart")
  xdotool mousemove --window "$chart" "$((width / 2))" "$((height / 3))" sleep 0.1 mousemove_relative 1 1
  sleep 0.5
  shot "$chart" "view-hover-$dpi" inside
  status_text[$dpi]=$(extent "$shots/view-hover-$dpi.png" dark "$width,$(scaled 18),0,$((height - $(scaled 18)))")
  # The table's last column ends where the scaled columns put it: the right edge of its numbers.
  table_right[$dpi]=$(convert "$shots/view-hover-$dpi.png" -crop "${width}x$(scaled 66 | cut -d, -f1)+0+$((height - $(scaled 90)))" \
    +repage -colorspace gray -threshold 60% -trim -format '%[fx:page.x+w]' info: 2>/dev/null)
  before=$(pixels_of "$shots/view-inside-$dpi.png" "$sensor1")
  xdotool mousemove --window "$chart" "$((x + $(scaled 6)))" "$((y + $(scaled 6)))" sleep 0.1 click 1
  sleep 0.5
  shot "$chart" "view-legend-clicked-$dpi" inside
  after=$(pixels_of "$shots/view-legend-clicked-$dpi.png" "$sensor1")
  [ "$after" -lt $((before / 4)) ] || fail "a click on the legend at $dpi DPI left sensor 1 shown ($before pixels, then $after)"
  echo "      the chart at $dpi DPI: legend swatch ${swatch[$dpi]}, its name ${legend_text[$dpi]}," \
    "the status line's text ${status_text[$dpi]} (WxH), the table's numbers end at x ${table_right[$dpi]}"
  # An exported picture is the same whatever the display.
  session_run "$work/png-$dpi.log" "$view" --export-png "$(winepath -w "$run/graf-$dpi.png")" \
    "$(winepath -w "$run/mereni.txt")"
  [ "$status" -eq 0 ] && [ -s "$run/graf-$dpi.png" ] || fail "the PNG export at $dpi DPI failed (status $status)"
  cp "$run/graf-$dpi.png" "$shots/exported-$dpi.png"
}

# Whether b is 1.5 times a, give or take a tenth.
one_and_a_half() { [ $(($2 * 100 / $1)) -ge 140 ] && [ $(($2 * 100 / $1)) -le 160 ]; }

declare -A sizes swatch legend_text status_text table_right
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

  view_at_dpi

  timeout 10 wineserver -k 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  timeout 30 wineserver -p >>"$work/setup.log" 2>&1 || true
done

status=0
for name in main settings readout view; do
  read -r w96 h96 <<<"${sizes[$name-96]}"
  read -r w144 h144 <<<"${sizes[$name-144]}"
  # The frame and caption are the window manager's: the inside grows by 1.5, give or take a little.
  if one_and_a_half "$w96" "$w144" && one_and_a_half "$h96" "$h144"; then
    echo "PASS  $name: ${w96}x${h96} at 96 DPI, ${w144}x${h144} at 144 DPI"
  else
    echo "FAIL  $name: ${w96}x${h96} at 96 DPI, ${w144}x${h144} at 144 DPI, not 1.5 times"
    status=1
  fi
done
# The chart is drawn in designed pixels scaled to the display: its swatch is 12 pixels square at 96
# DPI and 18 at 144, its text grows with it.
IFS=x read -r sw96 sh96 <<<"${swatch[96]}"
IFS=x read -r sw144 sh144 <<<"${swatch[144]}"
IFS=x read -r tw96 th96 <<<"${legend_text[96]}"
IFS=x read -r tw144 th144 <<<"${legend_text[144]}"
if one_and_a_half "$sw96" "$sw144" && one_and_a_half "$sh96" "$sh144"; then
  echo "PASS  the chart's legend swatch: ${swatch[96]} at 96 DPI, ${swatch[144]} at 144 DPI"
else
  echo "FAIL  the chart's legend swatch: ${swatch[96]} at 96 DPI, ${swatch[144]} at 144 DPI, not 1.5 times"
  status=1
fi
# Text is hinted to whole pixels: its height may miss 1.5 by a pixel either way.
if one_and_a_half "$th96" "$((th144 + 1))" || one_and_a_half "$th96" "$((th144 - 1))"; then
  echo "PASS  the chart's legend text: ${legend_text[96]} at 96 DPI, ${legend_text[144]} at 144 DPI"
else
  echo "FAIL  the chart's legend text: ${legend_text[96]} at 96 DPI, ${legend_text[144]} at 144 DPI, not 1.5 times as high"
  status=1
fi
IFS=x read -r _ sth96 <<<"${status_text[96]}"
IFS=x read -r _ sth144 <<<"${status_text[144]}"
if [ -n "$sth96" ] && { one_and_a_half "$sth96" "$((sth144 + 1))" || one_and_a_half "$sth96" "$((sth144 - 1))"; }; then
  echo "PASS  the viewer's status line: text ${status_text[96]} at 96 DPI, ${status_text[144]} at 144 DPI"
else
  echo "FAIL  the viewer's status line: text ${status_text[96]} at 96 DPI, ${status_text[144]} at 144 DPI, not 1.5 times as high"
  status=1
fi
if one_and_a_half "${table_right[96]}" "${table_right[144]}"; then
  echo "PASS  the viewer's table: its numbers end at x ${table_right[96]} at 96 DPI, ${table_right[144]} at 144 DPI"
else
  echo "FAIL  the viewer's table: its numbers end at x ${table_right[96]} at 96 DPI, ${table_right[144]} at 144 DPI, not 1.5 times"
  status=1
fi
if cmp -s "$run/graf-96.png" "$run/graf-144.png"; then
  echo "PASS  the exported PNG is the same at 96 and at 144 DPI"
else
  echo "FAIL  the exported PNG differs between 96 and 144 DPI"
  status=1
fi
echo "Screenshots in $shots"
exit "$status"
