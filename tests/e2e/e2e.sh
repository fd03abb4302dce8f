#!/usr/bin/env bash
# The real program on a private X server with a window manager, driven by xdotool against logger-sim:
# a read-out with a logger fault, a settings upload (after one refused entry), a read-out of the
# uploaded campaign and its save over an existing file; an adapter pulled out in the middle of a
# read-out and plugged back; then, on a paced logger, a read-out given up with the close box and a full
# read-out and save right after it; last, a stop signal with the file dialog open. Compares the frame logger-sim received, the saved file's bytes
# and the read-out journal, and leaves a screenshot of every window and every kind of box.
#   e2e.sh TERRAMIGRAPH LOGGER-SIM WAIT-FOR-COLOUR SCREENSHOT-DIR
set -euo pipefail

program=$1
simulator=$2
x_seen=$3
shots=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x-helpers.sh
. "$here/x-helpers.sh"

tmp=$(mktemp -d /tmp/terrgr-e2e-XXXXXX)
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "e2e: $*" >&2
  [ -s "$tmp/program.err" ] && sed 's/^/terramigraph: /' "$tmp/program.err" >&2
  [ -s "$tmp/sim.err" ] && sed 's/^/logger-sim: /' "$tmp/sim.err" >&2
  exit 1
}

# The next port in the port box, then a read-out on it; sets readout to its window once the paced
# logger's block is well under way.
readout_on_next_port() {
  keys "$main"
  click "$main" 270 164
  keys "$main" Down
  click "$main" 312 264
  readout=$(window "$readout_name") || fail "no window $readout_name"
  sleep 1.5
}

# logger-sim with the given options, its output in $tmp/NAME.out and NAME.err, until it has said where
# it listens; sets sim_pid and sim_port, the first line it said (its terminal).
start_sim() {
  local name=$1
  shift
  "$simulator" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  sim_pid=$!
  pids+=("$sim_pid")
  wait_line "$tmp/$name.out" 100 || fail "logger-sim $* did not start"
  sim_port=$(head -n 1 "$tmp/$name.out")
}

track() { pids+=("$1"); }
x_start "$tmp" track || fail "no X server with a window manager"

# The simulated logger reports a fault until the upload gives it a new campaign.
start_sim sim --fault
export TERRGR_COM1=$sim_port
# "COM 2" leads to whichever logger-sim links this path to its terminal: the adapter that is pulled out.
export TERRGR_COM2=$tmp/com2
# A paced logger on "COM 3", for the read-out that is given up part-way.
start_sim paced --pace 8.33 --sensors 1 --coarse --samples 600
export TERRGR_COM3=$sim_port
# The read-outs are kept in a journal of this run's own.
export XDG_DATA_HOME=$tmp/data
journal=$XDG_DATA_HOME/terramigraph/cteni

rm -rf "$shots"
mkdir -p "$shots" "$tmp/work/saves"
printf 'an older file, longer than the save\r%.0s' {1..200} >"$tmp/work/saves/mereni.txt"

(cd "$tmp/work" && exec "$program") >"$tmp/program.out" 2>"$tmp/program.err" &
pids+=($!)
program_pid=$!

main=$(window "$main_name") || fail "no window $main_name"
shot "$main" main

# A read-out of the faulty logger: the information box.
click "$main" 312 264
answer_box '^Information$' "no window ^Information$" box-information
readout=$(window "$readout_name") || fail "no window $readout_name"

# The settings window: a refused interval first (the error box), then good entries.
keys "$main"
click "$main" 105 264
settings=$(window '^NASTAVEN') || fail "no window ^NASTAVEN"
shot "$settings" settings
click "$settings" 380 148
keys "$settings" ctrl+a a b c
click "$settings" 120 320
answer_box '^Error$' "no window ^Error$" box-error

click "$settings" 80 96                     # sensor 2 off
click "$settings" 370 100                   # resolution typed
keys "$settings" ctrl+a 0 comma 2 percent
click "$settings" 371 270                   # the calendar, then as far ahead as it goes: 2030-12-31
keys "$settings" --repeat 60 --repeat-delay 5 Next
click "$settings" 146 260                   # the picker, one Tab stop: back and in again selects its
keys "$settings" shift+Tab Tab 1 2 3 4      # hours, then 12:34
shot "$settings" settings-filled
before=$(date '+%Y-%m-%d %H:%M')
click "$settings" 120 320
wait_gone '^NASTAVEN'
after=$(date '+%Y-%m-%d %H:%M')

expect_frame "$tmp/sim.out" "$before" "$after" \
  "start 2030-12-31 12:34, interval 60 min, sensors 1,3,4, resolution 0.2 %, sum ok"

# A read-out of the uploaded campaign, then its save. The read-out window still shows the faulty
# logger's read-out complete until the new one is: its journal entry comes first.
click "$main" 312 264
wait_entries "$journal" 2 || fail "the read-out of the uploaded campaign is not in the journal"
window "$readout_name" "${readout_complete[@]}" >/dev/null || fail "the read-out of the uploaded campaign did not complete"
shot "$readout" readout
click "$readout" 229 308
# Qt's own file dialog speaks Czech: its caption is "Otevřít".
file_dialog='^Otevřít$'
dialog=$(window "$file_dialog") || fail "no window $file_dialog"
save=$(window '^ULO') || fail "no window ^ULO"
keys "$dialog" Escape
answer_box '^TERRGR95$' "no window ^TERRGR95$" box-plain
dialog=$(window "$file_dialog") || fail "no window $file_dialog"
shot "$dialog" file-dialog
type_and_enter "$dialog" "$tmp/work/saves/mereni.txt"
answer_box '^Warning$' "no window ^Warning$" box-warning
wait_gone "$file_dialog"
shot "$save" save

cp "$tmp/work/saves/mereni.txt" "$shots/saved-file.txt"
cmp "$tmp/work/saves/mereni.txt" "$here/expected-save.txt" || fail "the saved file differs from expected-save.txt"

# The adapter on "COM 2" pulled out in the middle of a read-out: the error box names it and no
# countdown stays. Plugged back, the next read-out completes with the port box untouched.
start_sim unplug --pace 8.33 --sensors 1 --coarse --samples 600 --link "$tmp/com2"
readout_on_next_port
kill -KILL "$sim_pid"
answer_box '^Error$' "no window ^Error$" box-unplugged
shot "$readout" readout-unplugged
start_sim replug --sensors 1 --samples 30 --link "$tmp/com2"
keys "$main"
click "$main" 312 264
window "$readout_name" "${readout_complete[@]}" >/dev/null ||
  fail "the read-out after the adapter came back did not complete"
xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 && fail "the read-out after the adapter came back failed"
shot "$readout" readout-replugged

# The paced logger on "COM 3": the read-out window's close box mid-block asks, Yes closes the window
# without waiting for the logger (the time it took is said, the limit only catches a hang); the next
# read-out waits out the rest of the block, completes and is saved.
readout_on_next_port
shot "$readout" readout-running
close_box "$readout"
box=$(window '^Warning$') || fail "no window ^Warning$"
shot "$box" box-question
keys "$box" alt+y  # Enter would answer No
answered=$(date +%s%N)
wait_gone "$readout_name"
echo "e2e: the read-out window closed $(( ($(date +%s%N) - answered) / 1000000 )) ms after the answer Yes"

keys "$main"
click "$main" 312 264
readout=$(window "$readout_name") || fail "no window $readout_name"
sleep 1
shot "$readout" readout-waiting
# The rest of the given-up block, then the whole block (5 s at 8.33 ms a byte).
readout=$(window "$readout_name" "${readout_complete[@]}") ||
  fail "the read-out after the given-up one did not complete"
click "$readout" 229 308
dialog=$(window "$file_dialog") || fail "no window $file_dialog"
type_and_enter "$dialog" "$tmp/work/saves/paced.txt"
wait_gone "$file_dialog"
shot "$save" save-paced
rows=$(tr -cd '\r' <"$tmp/work/saves/paced.txt" | wc -c)
[ "$rows" -eq 601 ] || fail "the save after the given-up read-out holds $rows lines, not 601"

# Four read-outs completed: the faulty logger's, the uploaded campaign's (the file saved over
# mereni.txt), the one after the replug and the paced one after the given-up one.
entries=$(find "$journal" -type f | wc -l)
[ "$entries" -eq 4 ] || fail "the journal holds $entries entries, not 4"
second=$(find "$journal" -type f | sort | sed -n 2p)
cmp "$second" "$tmp/work/saves/mereni.txt" || fail "the journal's entry differs from the saved file"

# Closing the main window ends the program.
keys "$main" alt+F4
wait_ended "$program_pid" || fail "the program did not end with its main window"

# A stop signal with the save window's file dialog open: the dialog's loop ends, the program closes
# the port and exits within 5 s, and the port is free.
(cd "$tmp/work" && exec "$program") >"$tmp/program.out" 2>"$tmp/program.err" &
pids+=($!)
program_pid=$!
main=$(window "$main_name") || fail "no window $main_name (started again)"
click "$main" 312 264
readout=$(window "$readout_name" "${readout_complete[@]}") || fail "the read-out before the stop did not complete"
click "$readout" 229 308
window "$file_dialog" >/dev/null || fail "no window $file_dialog before the stop"
signalled=$(date +%s%N)
kill -TERM "$program_pid"
for ((i = 0; i < 50; i++)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs 5 s after SIGTERM with the file dialog open"
echo "e2e: SIGTERM with the file dialog open ended the program in $(( ($(date +%s%N) - signalled) / 1000000 )) ms"
flock --nonblock "$TERRGR_COM1" true || fail "the port is still held after the program ended"
echo "e2e: frame, saved file and screenshots in $shots are as expected"
