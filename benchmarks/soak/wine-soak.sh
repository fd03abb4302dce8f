#!/usr/bin/env bash
# The long day in the field under Wine, in a session of scripts/wine-session.sh, against the Linux
# logger-sim on the prefix's COM1 (name value unit lines, each win_...):
#   bench_soak.exe   the program's session, then the viewer's window in a process of its own
#                    (benchmarks/soak/SoakMain.cpp says
#                    what they print: win_soak_rss_growth, win_soak_handle_growth, win_soak_gdi_growth,
#                    win_soak_user_growth, win_soak_journal_missing, win_soak_exchange_p99, ...)
#   terramigraph-cli.exe readout  many runs in one shell (benchmarks/soak/cli-loop.sh: win_soak_cli_...)
# The session plugs a new logger in for every pulled-out adapter and slow read-out: it names the next
# logger's options in a folder that a supervisor here watches, which starts that logger on COM1.
#
#   benchmarks/soak/wine-soak.sh [LINUX_BUILD_DIR] [--check | --viewer]
#
# --check: 20 of each (the short test); status 1 when handles, GDI or USER objects grew, the journal
# does not match, or anything is left behind.
# --viewer: the viewer's window alone, 200 files (its figures only; no simulator, so the Linux build
# is not needed).
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=$(realpath --relative-to=. "${1:-build}")
check=${2:-}

# shellcheck source=../../scripts/wine-session.sh
. scripts/wine-session.sh
session_cover_serial_devices benchmarks/soak/wine-soak.sh "$@"
session_require_wine "the soak under Wine"
if [ "$check" = --viewer ]; then
  scripts/build-windows.sh --target bench_soak >/dev/null
else
  session_programs wine-soak "$linux_build"
  scripts/build-windows.sh --target bench_soak terramigraph-cli >/dev/null
fi
win=$PWD/build-windows
# shellcheck source=cli-loop.sh
. benchmarks/soak/cli-loop.sh

work=$(mktemp -d /tmp/terrgr-wine-soak-XXXXXX)
session_start "$work"
export LC_ALL=C.UTF-8
# The viewer is a program of its own (terramigraph-view.exe): its window runs in a process of its own
# here too, so that its figures are not the program session's leftovers (in the same process, after a
# session, the viewer's working set grew about twice as much per file under Wine).
no_session=(--readouts 0 --uploads 0 --pull-outs 0 --give-ups 0 --saves 0)
if [ "$check" = --check ]; then
  soak_options=(--readouts 20 --uploads 20 --pull-outs 20 --give-ups 20 --saves 20 --viewer 0 --check)
  viewer_options=("${no_session[@]}" --viewer 20 --check)
  cli_runs=20
else
  soak_options=(--viewer 0)
  viewer_options=("${no_session[@]}")
  cli_runs=200
fi

# --- The supervisor: a new logger on COM1 for each request of the session. ---------------------------
supply=$work/supply
mkdir -p "$supply"
sim_pid=
supervise() {
  local served='' lines
  trap 'session_stop_sim; exit 0' TERM
  while [ ! -e "$supply/end" ]; do
    if [ -f "$supply/plug.txt" ]; then
      mapfile -t lines < <(tr -d '\r' <"$supply/plug.txt")
      if [ "${lines[0]}" != "$served" ]; then
        session_stop_sim
        session_start_sim "${lines[@]:1}" || { echo "logger-sim ${lines[*]:1} did not start" >&2; return 1; }
        served=${lines[0]}
        echo "$served" >"$supply/plugged.tmp"
        mv "$supply/plugged.tmp" "$supply/plugged.txt"
      fi
    fi
    sleep 0.01
  done
  session_stop_sim
}
if [ "$check" != --viewer ]; then
  supervise 2>"$work/supervisor.err" &
  session_track $!
fi

failed=0
# bench_soak.exe with the options given, its figures on the output and what went wrong on the error output.
run_soak() {
  local log=$1
  shift
  local status=0
  # A full session takes longer than session_run allows a program.
  timeout --kill-after=10 3600 wine "$win/bench-bin/bench_soak.exe" --supply "$(winepath -w "$supply")" \
    "$@" >"$log" 2>&1 || status=$?
  tr -d '\r' <"$log" | grep '^win_soak_' || true
  # What the growth was counted from, so that a count that counts nothing shows.
  tr -d '\r' <"$log" | grep '^bench_soak: .* counted from' >&2 || true
  if [ "$status" -ne 0 ]; then
    echo "bench_soak.exe $* ended with status $status:" >&2
    tr -d '\r' <"$log" | grep -v -e '^win_soak_' -e '^bench_soak: .* counted from' >&2 || true
    cat "$work/supervisor.err" >&2 2>/dev/null || true
    failed=1
  fi
}
if [ "$check" = --viewer ]; then
  session_step="the viewer"
  run_soak "$work/viewer.log" "${viewer_options[@]}"
  exit "$failed"
fi
session_step="the program's session"
run_soak "$work/soak.log" "${soak_options[@]}"
session_step="the viewer"
run_soak "$work/viewer.log" "${viewer_options[@]}"
touch "$supply/end"

# --- The command line. --------------------------------------------------------------------------------
session_step="the command line's loop"
session_start_sim || session_fail "logger-sim did not start"
local_data=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local)
journal=$local_data/terramigraph/cteni
temp=$local_data/Temp
cli_loop win_ "$cli_runs" "$work/out" "$journal" "$(readlink "$COM1_LINK")" "$sim_pid" "$temp" -- \
  wine "$win/bin/terramigraph-cli.exe" readout --port "COM 1" || failed=1
session_stop_sim

if [ "$check" = --check ]; then exit "$failed"; fi
exit 0
