#!/usr/bin/env bash
# The window program end to end, one scenario on both systems: the Linux program, or terramigraph.exe
# under Wine, on a private X server with a window manager, driven by xdotool against the Linux
# logger-sim on "COM 1":
#   a read-out of a logger with a fault (the information box); a port file that cannot be written
#   (the default failure box) and a port that does not open (the Abort-only box); a settings upload
#   after one refused entry (the error box), the frame the simulator received (every field as it
#   decodes them, and its sum) compared with the entries made; a read-out of the uploaded campaign
#   and its save over an existing file (the plain box, the file dialog, the overwrite question), the
#   file's bytes compared; on a paced logger, a read-out given up with the close box (the cancel
#   question), the save window then activated (the plain box about the incomplete read-out) and a full
#   read-out and save right after it (the logger unplugged and plugged back before them, the port box
#   untouched); the logger pulled out in the middle of a read-out (the error box) and plugged back (a
#   complete read-out); the read-out journal; the main window closed with the save window open; a stop
#   from outside (SIGTERM, the Windows session's end) with the save window's file dialog open. A
#   screenshot of every window and every kind of box is left in SCREENSHOT_DIR, and one of the whole
#   screen when a step fails.
#
#   tests/e2e/e2e.sh linux|windows [LINUX_BUILD_DIR [SCREENSHOT_DIR]]
#
# LINUX_BUILD_DIR (default build) holds the Linux programs; the Windows program is
# build-windows/bin/terramigraph.exe. Both are built beforehand. CTest runs it as the tests e2e and
# wine_e2e. Under Wine it installs Wine when it is missing, and fails naming it when that cannot be done.
set -euo pipefail
cd "$(dirname "$0")/../.."

system=${1:?linux or windows}
linux_build=${2:-build}

# --- What differs between the systems: the session, the program, the journal's folder, the port box,
# the date and time entries, the file dialog and the key that answers Yes. ----------------------------
case "$system" in
  linux)
    # shellcheck source=../../scripts/session.sh
    . scripts/session.sh
    session_linux_programs e2e "$linux_build" "$PWD/$linux_build/ui/terramigraph"
    program=$PWD/$linux_build/ui/terramigraph
    session_open e2e "${3:-$linux_build/screenshots}" session_start_display
    # "COM 1" leads to the simulator's link; no other COM number leads anywhere, and no port file of
    # the user's is read.
    export TERRGR_COM1=$COM1_LINK TERRGR_COM2=$work/no-com2 TERRGR_COM3=$work/no-com3 TERRGR_COM4=$work/no-com4
    export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
    session_start_program() {
      (cd "$1" && exec "$program") >"$session_work/program.log" 2>&1 &
      program_pid=$!
      session_track "$program_pid"
    }
    journal_folder() { echo "$XDG_DATA_HOME/terramigraph/cteni"; }
    # A move in the closed port box is a choice; Return chooses nothing more.
    choose_port() {
      local key
      keys "$main"
      click "$main" "${main_port_box[@]}"
      for key in "$@"; do [ "$key" = Return ] || keys "$main" "$key"; done
    }
    # As far ahead as the calendar goes, a month a key: 2030-12-31, its last day.
    last_day_in_calendar() {
      click "$settings" 371 270
      keys "$settings" --repeat 60 --repeat-delay 5 Next
    }
    # The picker, one Tab stop: back and in again selects its hours.
    picker_at_12_34() {
      click "$settings" 146 260
      keys "$settings" shift+Tab Tab 1 2 3 4
    }
    # Qt's own file dialog speaks Czech.
    file_dialog_name='^Otevřít$'
    dialog_path() { echo "$1"; }
    yes_key=alt+y
    # The Abort-only box has no default button here: its letter presses it.
    abort_key=alt+a
    # A service manager's stop or the hang-up at logout: both end the program alike.
    end_name=SIGTERM
    end_from_outside() { kill -TERM "$program_pid"; }
    # The port's lock is taken with the port and given up with it.
    port_free() { flock --nonblock "$TERRGR_COM1" true; }
    ;;
  windows)
    # shellcheck source=../../scripts/wine-session.sh
    . scripts/wine-session.sh
    session_cover_serial_devices tests/e2e/e2e.sh "$@"
    session_begin tests/e2e/e2e.sh "Windows end-to-end under Wine" "$linux_build" \
      "${3:-$linux_build/screenshots-wine}"
    # The program keeps each completed read-out in the prefix's %LOCALAPPDATA%.
    journal_folder() { echo "$WINEPREFIX"/drive_c/users/*/AppData/Local/terramigraph/cteni; }
    # Opens the port box's list with F4 and moves in it with the given keys: each move is a choice of
    # the user's, whatever item the list held before.
    choose_port() {
      keys "$main"
      click "$main" "${main_port_box[@]}"
      keys "$main" F4 "$@"
    }
    # The calendar's arrow to the next month, as far as it goes: December 2030, whose 31st is the
    # Tuesday of the last row (the calendar's own layout under Wine 8, in the program's font).
    last_day_in_calendar() {
      local months=$(((2030 - 10#$(date +%Y)) * 12 + 12 - 10#$(date +%m) + 2))
      xdotool mousemove --window "$settings" 455 195 sleep 0.05 click --repeat "$months" --delay 150 1
      sleep 0.3
      click "$settings" 349 290
    }
    # The picker's hours, then its minutes.
    picker_at_12_34() {
      click "$settings" 146 260
      keys "$settings" 1 2 Right 3 4
    }
    file_dialog_name='^Open$'
    dialog_path() { echo "Z:${1//\//\\}"; }
    # Return would answer No: the letter of Yes.
    yes_key=y
    # Return presses the box's one button, which has the focus.
    abort_key=Return
    # The session's end as Windows tells it, the question and then the end to every top-level window
    # of the program, which then has to end itself (end-session fails when a window refuses).
    end_name="the session's end"
    end_from_outside() { timeout 20 wine "$end_session" terramigraph.exe >"$work/end-session.log" 2>&1; }
    # The command-line program reads the logger through COM1.
    cli=$PWD/build-windows/bin/terramigraph-cli.exe
    end_session=$PWD/build-windows/tests-bin/end-session.exe
    for helper in "$cli" "$end_session"; do
      [ -f "$helper" ] || { echo "e2e: no $helper; build the Windows programs first (scripts/build-windows.sh)" >&2; exit 1; }
    done
    port_free() { (cd "$work" && wine "$cli" readout --port "COM 1" --out after-end.txt) >"$work/after-end.log" 2>&1; }
    ;;
  *)
    echo "e2e.sh: linux or windows, not '$system'" >&2
    exit 2
    ;;
esac

# --- Helpers. -------------------------------------------------------------------------------------
start_sim() { session_start_sim "$@" || fail "logger-sim $* did not start"; }

# A new logger on COM1 sending a block of 1200 bytes at its own pace (10 s, long enough for the close
# box's question on a busy machine), and a read-out of it well under way in the read-out window
# ($readout). The logger before it is unplugged first.
paced_readout_under_way() {
  session_stop_sim
  start_sim --pace 8.33 --sensors 1 --coarse --samples 1200
  keys "$main"
  click "$main" "${main_button_readout[@]}"
  readout=$(window "$readout_name") || fail "no read-out window on the paced logger"
  sleep 1.5
}

# The windows' designed places, client coordinates.
settings_name='^NASTAVEN'
save_name='^ULO'
main_button_settings=(105 264)
main_button_readout=(312 264)
main_port_box=(280 164)
settings_interval=(380 148)
settings_sensor2=(80 96)
settings_resolution=(370 100)
settings_write=(120 320)
readout_save=(229 308)

# --- The program, against a logger that reports a fault. -------------------------------------------
step "starting the program"
start_sim --fault
run=$work/run
mkdir -p "$run/saves"
printf 'an older file, longer than the save\r%.0s' {1..200} >"$run/saves/mereni.txt"
session_start_program "$run"
main=$(window "$main_name" "${main_drawn[@]}") || fail "no main window drawn"
shot "$main" main

step "a read-out of a logger with a fault"
click "$main" "${main_button_readout[@]}"
answer_box '^Information$' "no information box about the logger's fault" box-information
readout=$(window "$readout_name") || fail "no read-out window"
window "$readout_name" "${readout_complete[@]}" >/dev/null || fail "the read-out shows no save button"
shot "$readout" readout-battery
journal=$(journal_folder)

# --- The port file cannot be written, then a port that does not open. -----------------------------
# Before the file dialog, which moves the current folder and with it the port file.
step "a port file that cannot be written"
mkdir "$run/nastav.txt"
choose_port Down
answer_box '^TERRGR95$' "no failure box for the port file" box-failure
rmdir "$run/nastav.txt"

step "COM 2, which leads nowhere"
# COM 1 again, where the link reopens; then COM 2, where it fails.
choose_port Up Down
answer_box '^Error$' "no Abort box for COM 2" box-error-abort "$abort_key"
[ "$(cat "$run/nastav.txt")" = "COM 2" ] || fail "nastav.txt holds '$(cat "$run/nastav.txt")', not 'COM 2'"
shot "$main" main-com2
# Back to COM 1, with the link closed: only the port file is written.
choose_port Up Return
[ "$(cat "$run/nastav.txt")" = "COM 1" ] || fail "nastav.txt holds '$(cat "$run/nastav.txt")', not 'COM 1'"

# --- The settings upload. ---------------------------------------------------------------------------
step "the settings window, a refused interval"
keys "$main"
click "$main" "${main_button_settings[@]}"
settings=$(window "$settings_name") || fail "no settings window"
shot "$settings" settings
click "$settings" "${settings_interval[@]}"
keys "$settings" End shift+Home a b c
click "$settings" "${settings_write[@]}"
answer_box '^Error$' "no error box for the interval 'abc'" box-error

step "the settings window, good entries"
click "$settings" "${settings_sensor2[@]}"
click "$settings" "${settings_resolution[@]}"
keys "$settings" End shift+Home 0 comma 2 percent
last_day_in_calendar
picker_at_12_34
shot "$settings" settings-filled
before=$(date '+%Y-%m-%d %H:%M')
click "$settings" "${settings_write[@]}"
wait_gone "$settings_name"
after=$(date '+%Y-%m-%d %H:%M')

step "comparing the frame logger-sim received"
expect_frame "$work/sim.out" "$before" "$after" \
  "start 2030-12-31 12:34, interval 60 min, sensors 1,3,4, resolution 0.2 %, sum ok"

# --- A read-out of the uploaded campaign and its save. ----------------------------------------------
step "a read-out of the uploaded campaign"
keys "$main"
click "$main" "${main_button_readout[@]}"
# The read-out window still shows the faulty logger's read-out complete until the new one is: its
# journal entry comes first.
wait_entries "$journal" 2 || fail "the read-out of the uploaded campaign is not in the journal ($journal)"
readout=$(window "$readout_name" "${readout_complete[@]}") || fail "the read-out did not complete"
shot "$readout" readout

step "the save: no file chosen, then an existing one"
click "$readout" "${readout_save[@]}"
dialog=$(window "$file_dialog_name") || fail "no file dialog"
save=$(window "$save_name") || fail "no save window"
shot "$dialog" file-dialog
keys "$dialog" Escape
answer_box '^TERRGR95$' "no plain box after the file dialog's Cancel" box-plain
dialog=$(window "$file_dialog_name") || fail "no file dialog after the plain box"
type_and_enter "$dialog" "$(dialog_path "$run/saves/mereni.txt")"
answer_box '^Warning$' "no question before overwriting the file" box-question-overwrite
wait_gone "$file_dialog_name"
sleep 1
shot "$save" save

step "comparing the saved file"
cp "$run/saves/mereni.txt" "$shots/saved-file.txt"
cmp "$run/saves/mereni.txt" tests/e2e/expected-save.txt || fail "the saved file differs from tests/e2e/expected-save.txt"

# --- A paced read-out given up with the read-out window's close box. --------------------------------
step "a read-out given up with the close box"
# The logger unplugged and plugged back: the port still open on the stopped simulator's terminal is
# found gone and opened afresh by the read-out, with the port box untouched.
paced_readout_under_way
shot "$readout" readout-running
close_box "$readout"
answer_box '^Warning$' "no question on the close box during a read-out" box-question-cancel "$yes_key"
wait_gone "$readout_name"

step "the save window activated after the given-up read-out"
# A click on its title bar: the window manager activates it, and its OnActivate refuses the
# incomplete read-out with the plain box, which has to be drawn and answer the keyboard.
title_click "$save" 100
answer_box '^TERRGR95$' "no plain box about the incomplete read-out" box-plain-incomplete
# Closed while it is the active window; the next save shows it afresh. (Shown again while it stays
# open behind the others, under Wine 8 the window manager keeps the focus where it was and hands it to
# the main window once the read-out window goes: a second activation of the save window.)
close_box "$save"
wait_gone "$save_name"

step "a full read-out after the given-up one, and its save"
# It waits out the rest of the block the logger is still sending, then reads the whole block.
keys "$main"
click "$main" "${main_button_readout[@]}"
readout=$(window "$readout_name") || fail "no read-out window after the given-up one"
sleep 1
shot "$readout" readout-waiting
# Up to twice the block's time: the rest of the given-up block, then the whole block.
readout=$(window "$readout_name" "${readout_complete[@]}") || readout=$(window "$readout_name" "${readout_complete[@]}") ||
  fail "the read-out after the given-up one did not complete"
click "$readout" "${readout_save[@]}"
dialog=$(window "$file_dialog_name") || fail "no file dialog"
type_and_enter "$dialog" "$(dialog_path "$run/saves/paced.txt")"
wait_gone "$file_dialog_name"
save=$(window "$save_name") || fail "no save window"
shot "$save" save-paced
rows=$(tr -cd '\r' <"$run/saves/paced.txt" | wc -c)
[ "$rows" -eq 1201 ] || fail "the save after the given-up read-out holds $rows lines, not 1201"

# --- The adapter pulled out in the middle of a read-out, then plugged back. --------------------------
step "the adapter pulled out during a read-out"
# The error box names it, and no read-out is kept; plugged back, the next read-out completes with the
# port box untouched.
entries=$(find "$journal" -type f | wc -l)
paced_readout_under_way
session_stop_sim
answer_box '^Error$' "no error box after the adapter was pulled out" box-error-unplugged
shot "$readout" readout-unplugged

step "the adapter plugged back"
start_sim --sensors 1 --samples 30
keys "$main"
click "$main" "${main_button_readout[@]}"
wait_entries "$journal" $((entries + 1)) || fail "the read-out after the adapter came back is not in the journal"
readout=$(window "$readout_name" "${readout_complete[@]}") || fail "the read-out after the adapter came back did not complete"
xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 && fail "the read-out after the adapter came back failed"
[ "$(find "$journal" -type f | wc -l)" -eq $((entries + 1)) ] || fail "the pulled-out read-out left a journal entry"
shot "$readout" readout-replugged

step "the read-out journal"
# Four read-outs completed: the faulty logger's, the uploaded campaign's (the file saved over
# mereni.txt), the paced one after the given-up one and the one after the replug.
entries=$(find "$journal" -type f | wc -l)
[ "$entries" -eq 4 ] || fail "the journal holds $entries entries, not 4"
second=$(find "$journal" -type f | sort | sed -n 2p)
cmp "$second" "$run/saves/mereni.txt" || fail "the journal's entry differs from the saved file"

# --- Closing the main window ends the program, though the save window is still open. -----------------
step "closing the read-out window, then the main window with the save window open"
close_box "$readout"
wait_gone "$readout_name"
# From the keyboard: the windows it owns may cover its close button.
keys "$main" alt+F4
wait_ended "$program_pid" || fail "the program did not end with its main window"
# --- A stop from outside with the save window's file dialog open (Linux: SIGTERM; Windows: the session's
# end). The dialog's loop ends, the program closes the port and exits, and the session's end goes on.
step "a stop from outside with the file dialog open"
session_start_program "$run"
main=$(window "$main_name" "${main_drawn[@]}") || fail "no main window drawn (started again)"
click "$main" "${main_button_readout[@]}"
readout=$(window "$readout_name" "${readout_complete[@]}") || fail "the read-out before the stop did not complete"
click "$readout" "${readout_save[@]}"
window "$file_dialog_name" >/dev/null || fail "no file dialog before the stop"
signalled=$(date +%s%N)
end_from_outside &
ender=$!
for ((i = 0; i < 50; i++)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs 5 s after $end_name with the file dialog open"
echo "e2e: $end_name with the file dialog open ended the program in $((($(date +%s%N) - signalled) / 1000000)) ms"
ended=0
wait "$ender" || ended=$?
[ "$ended" -eq 0 ] || fail "$end_name was refused or did not finish (status $ended)"
port_free || fail "the port is not free after the program ended"
echo "End to end ($system) passed: frame, saved file and screenshots in $shots as expected"
