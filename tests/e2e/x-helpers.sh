# Sourced by the end-to-end scripts, the program's on Linux and the Windows program's under Wine: a
# private X server with a window manager, and the user's hands on its windows through xdotool. The
# sourcing script sets x_seen (the wait-for-colour program) and shots (the folder of screenshots) and
# defines fail TEXT, which ends the run.
#
#   x_start WORK TRACK         Xvfb and openbox with their logs in WORK; calls TRACK PID for each, to be
#                              stopped at the end; sets DISPLAY; status 1 with a message on stderr when
#                              one does not start
#   wait_line FILE TENTHS      waits until FILE has a first line, up to TENTHS tenths of a second
#   window NAME [--in X,Y,W,H --colour RRGGBB]...
#                              prints the id of the visible window whose title matches NAME once it shows
#                              each colour in its rectangle (client coordinates); status 1 after 20 s
#   wait_gone NAME             waits until no visible window's title matches (fails after 20 s)
#   click ID X Y               clicks at client coordinates of a window
#   keys ID [KEY...]           brings a window to front with the keyboard focus, then presses the keys
#   type_and_enter ID TEXT     brings a window to front, types TEXT into its focused field (a file
#                              dialog's name) and presses Return
#   answer_box TITLE MISSING [NAME [KEY]]
#                              waits for a box of that title (fails with MISSING when none shows),
#                              leaves its screenshot as NAME if given, answers it with KEY (Return) and
#                              waits until it is gone
#   shot ID NAME [inside]      leaves a screenshot of the window with its frame as NAME.png in $shots;
#                              with inside, of its client area alone, whose pixels stand at client
#                              coordinates
#   pixels_of FILE RRGGBB      prints how many pixels of that colour a picture holds
#   size_of ID                 prints the width and the height of a window
#   title_click ID FROM_RIGHT  clicks the window manager's title bar that far from its right end
#   close_box ID               clicks the window manager's close button of the window
#
# and for what the scenarios on both systems check:
#   expect_frame FILE BEFORE AFTER REST
#                              waits for logger-sim's line "frame: ..." in FILE; fails unless it is
#                              "frame: clock BEFORE, REST" or the same with AFTER (the minute may turn
#                              during the upload)
#   wait_ended PID             waits until the process has ended; status 1 when it still runs after 10 s
#   wait_entries FOLDER N      waits until FOLDER (the read-out journal) holds N files, one a completed
#                              read-out kept before the read-out window shows it; status 1 after 20 s

# The program's windows: the titles, and where they draw what shows that they are drawn (client
# coordinates, for wait-for-colour): once a read-out is complete, the red battery charge and the yellow
# text of the save button; the main window's red title.
main_name='^TERRAMIGRAPH$'
main_drawn=(--in 200,32,260,40 --colour ff0000)
readout_name='DAT$'
readout_complete=(--in 120,232,300,20 --colour ff0000 --in 152,288,155,41 --colour ffff00)

wait_line() {
  local file=$1 tenths=$2 i
  for ((i = 0; i < tenths; i++)); do
    [ -s "$file" ] && [ "$(wc -l <"$file")" -ge 1 ] && return 0
    sleep 0.1
  done
  return 1
}

x_start() {
  local work=$1 track=$2 i attempt server wm
  # A display number another X server takes at the same moment ends this one, and a server ending at
  # that moment may leave the new one unreachable: then both start again.
  for attempt in 1 2 3; do
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >>"$work/xvfb.log" 2>&1 &
    server=$!
    "$track" "$server"
    exec 3>&-
    wait_line "$work/display" 100 || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    for ((i = 0; i < 50; i++)); do
      xprop -root >/dev/null 2>&1 && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    if xprop -root >/dev/null 2>&1; then
      openbox --sm-disable >>"$work/openbox.log" 2>&1 &
      wm=$!
      "$track" "$wm"
      for ((i = 0; i < 100; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
      done
      kill "$wm" 2>/dev/null || true
    fi
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  done
  echo "no X server with openbox after three tries ($work/xvfb.log, $work/openbox.log)" >&2
  return 1
}

window() {
  local name=$1 found
  shift
  found=$("$x_seen" --name "$name" "$@" --timeout 20000) || return 1
  echo "${found%% *}"
}

wait_gone() {
  local i id shown
  for ((i = 0; i < 200; i++)); do
    shown=
    # A window of a single pixel (the Windows program's sizeless application window under Wine) is
    # no window the user sees.
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Width: *//p')" -gt 1 ] 2>/dev/null && shown=1
    done
    [ -z "$shown" ] && return 0
    sleep 0.1
  done
  fail "the window '$1' stays open"
}

# The pointer is moved without waiting for its motion: it may be there already.
click() {
  xdotool mousemove --window "$1" "$2" "$3" sleep 0.05 click 1
  sleep 0.2
}

keys() {
  local id=$1
  shift
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  if [ $# -gt 0 ]; then xdotool key --delay 40 "$@"; fi
  sleep 0.2
}

type_and_enter() {
  keys "$1"
  xdotool type --delay 10 "$2"
  keys "$1" Return
}

answer_box() {
  local title=$1 missing=$2 name=${3:-} key=${4:-Return} box
  box=$(window "$title") || fail "$missing"
  [ -z "$name" ] || shot "$box" "$name"
  keys "$box" "$key"
  wait_gone "$title"
}

shot() {
  local frame=(-frame)
  [ "${3:-}" != inside ] || frame=()
  sleep 0.3
  import "${frame[@]}" -window "$1" "$shots/$2.png" || fail "no screenshot of $2"
}

pixels_of() { convert "$1" txt:- | grep -ci "#$2" || true; }

size_of() {
  local geometry
  geometry=$(xwininfo -id "$1")
  echo "$(sed -n 's/.*Width: *//p' <<<"$geometry") $(sed -n 's/.*Height: *//p' <<<"$geometry")"
}

# openbox's title bar lies just above the window's top edge.
title_click() {
  local geometry left top width
  geometry=$(xwininfo -id "$1")
  left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
  top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
  width=$(sed -n 's/.*Width: *//p' <<<"$geometry")
  xdotool mousemove "$((left + width - $2))" "$((top - 10))" sleep 0.05 click 1
  sleep 0.2
}

close_box() { title_click "$1" 10; }

expect_frame() {
  local file=$1 before=$2 after=$3 rest=$4 i frame
  for ((i = 0; i < 100; i++)); do
    grep -q '^frame:' "$file" && break
    sleep 0.1
  done
  frame=$(grep '^frame:' "$file" | head -n 1) || fail "logger-sim received no frame"
  if [ "$frame" != "frame: clock $before, $rest" ] && [ "$frame" != "frame: clock $after, $rest" ]; then
    fail "unexpected frame: '$frame' (clock $before or $after, then $rest)"
  fi
}

wait_entries() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ "$(find "$1" -type f 2>/dev/null | wc -l)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

wait_ended() {
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
