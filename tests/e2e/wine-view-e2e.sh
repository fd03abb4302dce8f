#!/usr/bin/env bash
# terramigraph-view.exe under Wine on a private X server with a window manager, driven by xdotool:
#   a saved read-out with a Czech name given on the command line, its chart drawn; CSV and PNG exported
#   from the menu through the system's save dialog with names typed without an extension (the CSV's
#   bytes compared with the Linux viewer's export of the same file); the wheel zooms the chart and a
#   click on the legend hides a sensor (both seen in the window's pixels); then terramigraph.exe
#   reads out logger-sim on COM1, saves, and its save window's "Otevřít v grafu" opens the viewer
#   from the program's own folder on the saved file, and Alt+F4 closes it. Screenshots are left in
#   SCREENSHOT_DIR.
#
#   tests/e2e/wine-view-e2e.sh [LINUX_BUILD_DIR [SCREENSHOT_DIR]]
#
# LINUX_BUILD_DIR (default build) holds the Linux logger-sim, wait-for-colour and terramigraph-view;
# the Windows programs are build-windows/'s, built beforehand. Installs Wine when it is missing;
# fails naming it when that cannot be done.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-build}
linux_view=$PWD/$linux_build/viewer/terramigraph-view
# shellcheck source=../../scripts/wine-session.sh
. scripts/wine-session.sh
session_begin tests/e2e/wine-view-e2e.sh "Windows chart viewer end-to-end under Wine" "$linux_build" \
  "${2:-$linux_build/screenshots-wine-view}" "$linux_view"
view=$PWD/build-windows/bin/terramigraph-view.exe
[ -f "$view" ] || fail "no $view"

# --- Helpers. -------------------------------------------------------------------------------------
# Waits for the save dialog of the title, types the Windows path into its name field and accepts.
save_as() {
  local title=$1 path=$2 dialog
  dialog=$(window "$title") || fail "no save dialog '$title'"
  shot "$dialog" "dialog-${3:-save}"
  keys "$dialog" End shift+Home
  type_and_enter "$dialog" "$path"
  wait_gone "$title"
}

wait_file() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "no file $1"
}

# The viewer's window, drawn: the title ends in the program's name and sensor 1's colour shows.
view_name='Terramigraph – graf$'
sensor1=0072b2
view_drawn=(--in 0,0,600,120 --colour "$sensor1")

# --- The viewer on a saved read-out given on the command line. ------------------------------------
step "the viewer on a file given on the command line"
data=$work/data
mkdir -p "$data"
cp tests/e2e/expected-save.txt "$data/měření.txt"
(cd "$data" && exec wine "$view" "$(winepath -w "$data/měření.txt")") >"$work/view.log" 2>&1 &
session_track $!
chart=$(window "$view_name" "${view_drawn[@]}") || fail "no chart window drawn"
xdotool getwindowname "$chart" | grep -q '^měření.txt' || fail "the window's title '$(xdotool getwindowname "$chart")' names no file"
shot "$chart" view-opened

step "CSV from the menu, a name typed without an extension"
keys "$chart" alt+s c
save_as '^Exportovat CSV$' "$(winepath -w "$data/export")" csv
wait_file "$data/export.csv"
"$linux_view" --export-csv "$work/linux.csv" "$data/měření.txt" >"$work/linux-view.log" 2>&1 ||
  fail "the Linux viewer's export failed"
cmp "$data/export.csv" "$work/linux.csv" || fail "the CSV from the Windows viewer's menu differs from the Linux viewer's"

step "the PDF report: the Linux viewer's bytes, Czech in pdftotext"
env -u DISPLAY wine "$view" --export-pdf "$(winepath -w "$data/protokol.pdf")" "$(winepath -w "$data/měření.txt")" \
  >"$work/pdf.log" 2>&1 || fail "the Windows PDF export failed: $(tr -d '\r' <"$work/pdf.log")"
"$linux_view" --export-pdf "$work/linux.pdf" "$data/měření.txt" >"$work/linux-pdf.log" 2>&1 ||
  fail "the Linux viewer's PDF export failed"
cmp "$data/protokol.pdf" "$work/linux.pdf" || fail "the PDF from the Windows viewer differs from the Linux viewer's"
qpdf --check "$data/protokol.pdf" >/dev/null || fail "qpdf finds the Windows PDF broken"
pdftotext "$data/protokol.pdf" - | grep -q 'Protokol měření' || fail "pdftotext reads no Czech header"

step "PNG from the menu, a name typed without an extension"
keys "$chart" alt+s p
save_as '^Uložit graf jako PNG$' "$(winepath -w "$data/graf")" png
wait_file "$data/graf.png"
[ "$(head -c 8 "$data/graf.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "graf.png is no PNG"
cp "$data/graf.png" "$shots/exported-graf.png"

step "the wheel zooms the chart"
shot "$chart" before-zoom inside
read -r width height < <(size_of "$chart")
xdotool mousemove --window "$chart" "$((width / 2))" "$((height / 3))" sleep 0.1 click --repeat 3 --delay 150 4
sleep 0.5
shot "$chart" zoomed inside
changed=$(compare -metric AE "$shots/before-zoom.png" "$shots/zoomed.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 2000 ] 2>/dev/null || fail "the wheel left the chart as it was ($changed pixels changed)"

step "a click on the legend hides sensor 1"
before=$(pixels_of "$shots/zoomed.png" "$sensor1")
# Sensor 1's legend swatch: the first pixel of its colour in the window's top rows.
at=$(convert "$shots/zoomed.png" -crop "${width}x120+0+0" txt:- | grep -i "#$sensor1" | head -n 1 | cut -d: -f1 || true)
[ -n "$at" ] || fail "no legend entry of sensor 1"
xdotool mousemove --window "$chart" "${at%,*}" "${at#*,}" sleep 0.1 click 1
sleep 0.5
shot "$chart" legend-clicked inside
after=$(pixels_of "$shots/legend-clicked.png" "$sensor1")
[ "$after" -lt $((before / 4)) ] || fail "sensor 1 still shows after the legend click ($before pixels, then $after)"

keys "$chart" ctrl+q
wait_gone "$view_name"

# --- "Otevřít v grafu" from the program's save window. ------------------------------------------------
step "terramigraph.exe: a read-out and its save"
session_start_sim || fail "logger-sim did not start"
run=$work/run
mkdir -p "$run"
session_start_program "$run"
main=$(window "$main_name" "${main_drawn[@]}") || fail "no main window drawn"
click "$main" 312 264
readout=$(window "$readout_name" "${readout_complete[@]}") || fail "the read-out did not complete"
click "$readout" 229 308
dialog=$(window '^Open$') || fail "no file dialog for the save"
type_and_enter "$dialog" "$(winepath -w "$run/ulozeno.txt")"
wait_gone '^Open$'
save=$(window '^ULO') || fail "no save window"
wait_file "$run/ulozeno.txt"

step "Otevřít v grafu"
xdotool mousemove --window "$save" 250 150 sleep 0.05 click 3
sleep 0.5
shot "$save" save-menu
xdotool key --delay 100 Down Return
opened=$(window "^ulozeno.txt – Terramigraph – graf$" "${view_drawn[@]}") || fail "Otevřít v grafu opened no chart"
shot "$opened" view-from-program

step "Alt+F4 closes the viewer"
keys "$opened" alt+F4
wait_gone "^ulozeno.txt – Terramigraph – graf$"
echo "Windows chart viewer end-to-end under Wine passed: screenshots in $shots"
