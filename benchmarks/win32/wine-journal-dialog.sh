#!/usr/bin/env bash
# The viewer's "Poslední čtení…" under Wine on a journal of 50 000 entries, measured from outside, in a
# session of scripts/wine-session.sh (name value unit lines):
#   win_view_journal_dialog_block_ms  the viewer window's longest answer to the window manager's ping,
#                                     sent every 50 ms, from the menu entry chosen until the dialog has
#                                     been shown for 3 s and is closed again
#   win_view_journal_dialog_rss_mb    the resident memory of the viewer's process that the dialog adds
#                                     at most, sampled every 100 ms over the same time
#
#   benchmarks/win32/wine-journal-dialog.sh [LINUX_BUILD_DIR [SCREENSHOT_DIR]]
#
# LINUX_BUILD_DIR (default build) holds the Linux wait-for-colour and wm-ping-watch; the viewer is
# build-windows/'s, built here. Installs Wine when it is missing; fails naming it when that cannot be done.
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=${1:-build}
scripts/build-windows.sh --target terramigraph terramigraph-view >/dev/null
# shellcheck source=../../scripts/wine-session.sh
. scripts/wine-session.sh
pinger=$PWD/$linux_build/tests/e2e/wm-ping-watch
session_begin benchmarks/win32/wine-journal-dialog.sh "the journal dialog's figures under Wine" "$linux_build" \
  "${2:-$linux_build/screenshots-wine-journal-dialog}" "$pinger"
view=$PWD/build-windows/bin/terramigraph-view.exe

step "a journal of 50 000 entries"
local_app_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
journal=$(winepath -u "$local_app_data")/terramigraph/cteni
mkdir -p "$journal"
# Named as the program names its entries: 50 000 different seconds.
awk 'BEGIN { for (i = 0; i < 50000; i++)
  printf "2026-%02d-%02d_%02d%02d%02d_zacatek-2026-01-01_0800.txt\n", 1 + int(i / 4000) % 12, 1 + int(i / 140) % 28,
    int(i / 3600) % 24, int(i / 60) % 60, i % 60 }' | (cd "$journal" && xargs touch)
entries=$(find "$journal" -type f | wc -l)
[ "$entries" -eq 50000 ] || fail "the journal holds $entries entries, not 50000"

step "the viewer's window"
(cd "$work" && exec wine "$view") >"$work/view.log" 2>&1 &
session_track $!
viewer=$(window 'Terramigraph – graf$') || fail "no viewer window"
pid=$(xdotool getwindowpid "$viewer") || fail "no process of the viewer's window"
resident_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status"; }
sleep 1
before=$(resident_kb)

step "the journal dialog"
"$pinger" "$viewer" >"$work/ping.out" 2>"$work/ping.err" &
pinger_pid=$!
session_track "$pinger_pid"
peak=$before
sample_until() {
  local until_ns=$1 now
  while now=$(date +%s%N) && [ "$now" -lt "$until_ns" ]; do
    now=$(resident_kb)
    [ "$now" -le "$peak" ] || peak=$now
    sleep 0.1
  done
}
keys "$viewer" alt+s Down Return
# The dialog may take long to show; the memory counts from the menu entry on.
sample_until $(($(date +%s%N) + 500000000))
found=$("$x_seen" --name '^Otevřít uložená data$' --timeout 120000) || fail "no journal dialog within 2 minutes"
dialog=${found%% *}
sample_until $(($(date +%s%N) + 3000000000))
shot "$dialog" journal-dialog
# A dialog still listing the folder loses the key: Escape again each second until it has gone.
for ((i = 0; i < 120; i++)); do
  xdotool search --onlyvisible --name '^Otevřít uložená data$' >/dev/null 2>&1 || break
  keys "$dialog" Escape
  sample_until $(($(date +%s%N) + 800000000))
done
[ "$i" -lt 120 ] || fail "the journal dialog stayed open 2 minutes after Escape"
sample_until $(($(date +%s%N) + 500000000))
kill -TERM "$pinger_pid"
wait "$pinger_pid" || fail "wm-ping-watch failed: $(cat "$work/ping.err")"
echo "win_view_journal_dialog_block_ms $(cat "$work/ping.out") ms"
awk -v peak="$peak" -v before="$before" 'BEGIN { printf "win_view_journal_dialog_rss_mb %.1f MB\n", (peak - before) / 1024 }'
