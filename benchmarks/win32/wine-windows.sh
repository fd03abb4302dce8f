#!/usr/bin/env bash
# The Windows figures under Wine, in a session of scripts/wine-session.sh (a private X server with a
# window manager), against the Linux logger-sim on the prefix's COM1 (name value unit lines):
#   win_readout_paced_ratio     a paced read-out over COM1, over the logger's sending time
#   win_upload_ratio            an upload over COM1, over twelve answers of 30 ms (bench_win_link.exe)
#   win_cli_start_ms            start of terramigraph-cli.exe to its help printed, the prefix's server
#                               kept up (best of 5)
#   win_startup_ms              start of terramigraph.exe to its main window drawn, the prefix's server
#                               kept up (median of 5)
#   win_ui_readout_paced_ratio  a read-out of 2000 sample bytes through the read-out window at the
#                               logger's own pace, 29.3 ms a byte: the click on "ČÍST DATA" to the
#                               save button drawn, over the logger's sending time
#   win_ui_answer_max_ms        the read-out window's longest answer to the window manager's ping, sent
#                               every 50 ms during that read-out (a window that stops answering for 5 s
#                               is shown as not responding)
#   terramigraph_exe_bytes      the size of terramigraph.exe
#   win_view_open_ms            start of terramigraph-view.exe to its chart of 16384 rows seen drawn
#                               on the display (median of 5)
#   win_view_export_png_1m_ms   the PNG of a million rows without a display (median of 3)
#   win_view_export_pdf_1m_ms   the PDF report of a million rows without a display (median of 3)
#   win_view_export_pdf_1m_bytes  that report's size; it must be the Linux build's bytes
#   terramigraph_view_exe_bytes the size of terramigraph-view.exe
#
#   benchmarks/win32/wine-windows.sh [LINUX_BUILD_DIR]
#
# LINUX_BUILD_DIR (default build) holds the Linux logger-sim, wait-for-colour and wm-ping-watch. Installs Wine when
# it is missing; fails naming it when that cannot be done.
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=${1:-build}

# shellcheck source=../../scripts/wine-session.sh
. scripts/wine-session.sh
session_cover_serial_devices benchmarks/win32/wine-windows.sh "$@"
session_require_wine "Windows window benchmarks under Wine"
pinger=$PWD/$linux_build/tests/e2e/wm-ping-watch
scripts/build-windows.sh --target bench_win_link bench_win_campaign terramigraph terramigraph-cli terramigraph-view >/dev/null
session_programs wine-windows "$linux_build" "$pinger"
win=$PWD/build-windows

work=$(mktemp -d /tmp/terrgr-wine-bench-XXXXXX)
session_start "$work"
run=$work/run
mkdir -p "$run"

block_bytes=2000
pace_ms=29.3
# Drawn: the red title and the black text of "ČÍST DATA".
main_drawn=(--in 200,32,260,40 --colour ff0000 --in 256,248,113,33 --colour 000000)

now_ns() { date +%s%N; }

# Starts the program in $run and waits for its main window drawn; sets found to the window's id and
# the time it was seen drawn.
start_program() {
  session_start_program "$run"
  found=$("$x_seen" --name "$main_name" "${main_drawn[@]}" --timeout 30000) || session_fail "no main window drawn"
}

# Closes the main window and waits for the program to end.
end_program() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key alt+F4
  wait_ended "$program_pid" || session_fail "the program did not end with its main window"
}

# --- The link and the command line. ------------------------------------------------------------------
session_step="the link figures"
for entry in "paced|--sensors 1 --coarse --samples 2000 --pace 8.33" "upload|"; do
  read -r -a options <<<"${entry#*|}"
  session_start_sim "${options[@]}" || session_fail "logger-sim did not start"
  wine "$win/bench-bin/bench_win_link.exe" "${entry%%|*}" >"$work/link.log" 2>&1 ||
    session_fail "bench_win_link.exe ${entry%%|*}: $(tr -d '\r' <"$work/link.log")"
  tr -d '\r' <"$work/link.log"
  session_stop_sim
done
session_step="the command line's start"
best=
for _ in 1 2 3 4 5; do
  started=$(now_ns)
  wine "$win/bin/terramigraph-cli.exe" --help >"$work/help.log" 2>&1
  ms=$(( ($(now_ns) - started) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "win_cli_start_ms $best ms"

# --- Start-up. ----------------------------------------------------------------------------------
session_step="the start-up"
# A first start loads Wine's own libraries from disk; it is not counted.
start_program
end_program "${found%% *}"
times=()
for _ in 1 2 3 4 5; do
  started=$(now_ns)
  start_program
  times+=($(( (${found#* } - started) / 1000000 )))
  end_program "${found%% *}"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "win_startup_ms $median ms"

# --- A paced read-out through the read-out window. ---------------------------------------------------
session_step="the paced read-out"
session_start_sim --pace "$pace_ms" --sensors 1 --coarse --samples "$block_bytes" ||
  session_fail "logger-sim did not start"
start_program
main=${found%% *}
xdotool mousemove --window "$main" 312 264 sleep 0.1
started=$(now_ns)
xdotool click 1
found=$("$x_seen" --name "$readout_name" --timeout 20000) || session_fail "no read-out window"
"$pinger" "${found%% *}" >"$work/ping.out" 2>"$work/ping.err" &
pinger_pid=$!
session_track "$pinger_pid"
# Reply, header, block, sum and battery value, each one pace after the one before.
sending_ms=$(awk -v n="$block_bytes" -v p="$pace_ms" 'BEGIN { print (1 + 8 + n + 3 + 2) * p }')
found=$("$x_seen" --name "$readout_name" "${readout_complete[@]}" --timeout $(( ${sending_ms%.*} * 2 + 20000 ))) ||
  session_fail "the read-out did not complete"
kill -TERM "$pinger_pid"
wait "$pinger_pid" || session_fail "wm-ping-watch failed"
awk -v wall="$(( ${found#* } - started ))" -v sending="$sending_ms" \
  'BEGIN { printf "win_ui_readout_paced_ratio %.4f ratio\n", wall / 1e6 / sending }'
echo "win_ui_answer_max_ms $(cat "$work/ping.out") ms"
# The program ends with the session.

echo "terramigraph_exe_bytes $(stat -c %s "$exe") bytes"

# --- The chart viewer. -----------------------------------------------------------------------------
session_step="the chart viewer"
view=$win/bin/terramigraph-view.exe
campaign=$work/campaign-16k.txt
million=$work/campaign-1m.txt
wine "$win/bench-bin/bench_win_campaign.exe" "$(winepath -w "$campaign")" 16384 >"$work/campaign.log" 2>&1 ||
  session_fail "bench_win_campaign.exe: $(tr -d '\r' <"$work/campaign.log")"
wine "$win/bench-bin/bench_win_campaign.exe" "$(winepath -w "$million")" 1000000 >"$work/campaign.log" 2>&1 ||
  session_fail "bench_win_campaign.exe: $(tr -d '\r' <"$work/campaign.log")"
# Drawn: the viewer's title and sensor 1's colour in the legend.
view_name='Terramigraph – graf$'
view_drawn=(--in 0,0,600,120 --colour 0072b2)
campaign_w=$(winepath -w "$campaign")
times=()
for _ in 1 2 3 4 5; do
  started=$(now_ns)
  wine "$view" "$campaign_w" >"$work/view-open.log" 2>&1 &
  view_pid=$!
  session_track "$view_pid"
  found=$("$x_seen" --name "$view_name" "${view_drawn[@]}" --timeout 30000) ||
    session_fail "no chart drawn: $(tr -d '\r' <"$work/view-open.log")"
  times+=($(( (${found#* } - started) / 1000000 )))
  kill "$view_pid"
  wait_ended "$view_pid" || session_fail "the viewer did not end"
done
echo "win_view_open_ms $(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p) ms"
# Prints the median of three exports of the million rows without a display: KIND is png or pdf.
print_export_median() {
  local kind=$1 upper times=() started
  upper=$(tr '[:lower:]' '[:upper:]' <<<"$kind")
  for _ in 1 2 3; do
    started=$(now_ns)
    env -u DISPLAY wine "$view" "--export-$kind" "$(winepath -w "$work/million.$kind")" "$(winepath -w "$million")" \
      >"$work/view-$kind.log" 2>&1 || session_fail "the $upper export failed: $(tr -d '\r' <"$work/view-$kind.log")"
    times+=($(( ($(now_ns) - started) / 1000000 )))
  done
  echo "win_view_export_${kind}_1m_ms $(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p) ms"
}
print_export_median png
print_export_median pdf
echo "win_view_export_pdf_1m_bytes $(stat -c %s "$work/million.pdf") bytes"
echo "terramigraph_view_exe_bytes $(stat -c %s "$view") bytes"
