#!/usr/bin/env bash
# The Windows installer and zip under Wine, in a fresh private prefix whose ports are mapped and
# checked first (scripts/wine-session.sh) and with the machine's serial devices covered by plain files
# in a private mount namespace, although nothing here opens a port:
#   setup.exe /S: the programs in %LOCALAPPDATA%\Programs\terramigraph, the Start-menu and desktop
#   shortcuts leading to them and starting in Documents, the uninstall key's values, the installed
#   terramigraph-cli.exe runs; a second install over a damaged first one; uninstall.exe /S (and the
#   copy of itself it starts) leaves no program file, shortcut or key and keeps the user's files, and
#   deletes nothing while any of the three programs runs; a folder that is not an installation of ours
#   is refused with nothing written, and so is a file of ours there that the installation's list does
#   not name; the uninstaller deletes what the list names inside its folder and nothing else; an
#   uninstall key that leads to no installation of ours is ignored; /D= with another folder over a
#   copy in the default one, which goes; the installer's manifest declares DPI awareness; the zip's
#   programs run from a folder of their own; the interactive installer's and uninstaller's pages (the
#   folder page refusing a folder with the user's file in a message box), with a screenshot of each in
#   SCREENSHOT_DIR.
#
#   tests/packaging/windows/install-test.sh [SCREENSHOT_DIR [LINUX_BUILD_DIR]]
#       (default build/screenshots-setup and build; LINUX_BUILD_DIR holds the Linux logger-sim, which
#       keeps the installed command line busy in a read-out)
#
# Installs Wine and NSIS when they are missing; fails naming them when that cannot be done.
set -euo pipefail
cd "$(dirname "$0")/../../.."

shots=${1:-build/screenshots-setup}
linux_build=${2:-build}
what="Windows installer under Wine"

# shellcheck source=../../../scripts/wine-session.sh
. scripts/wine-session.sh
session_cover_serial_devices tests/packaging/windows/install-test.sh "$@"
session_require_wine "$what"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
setup=$PWD/build-windows/terramigraph-$version-setup.exe
zip=$PWD/build-windows/terramigraph-$version-windows.zip
# The files the installer and the zip carry.
stage=$PWD/build-windows/packaging/windows/terramigraph-$version
link_target=$PWD/build-windows/tests-bin/link-target.exe
witness=$PWD/build-windows/tests-bin/witness.exe
sim=$PWD/$linux_build/tools/logger-sim/logger-sim
[ -x "$sim" ] || { echo "$what: no $sim; build the Linux programs first" >&2; exit 1; }
[ -f "$setup" ] || { echo "$what: no $setup was built" >&2; exit 1; }
mapfile -t files < <(cd "$stage" && ls)
# The list of the files an installation wrote, which the install folder keeps.
list=terramigraph-install.txt
# The programs with a window have a Start-menu entry each.
shortcuts=(terramigraph)
[ -f "$stage/terramigraph-view.exe" ] && shortcuts+=(terramigraph-view)

rm -rf "$shots"
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

work=$(mktemp -d /tmp/terrgr-wine-setup-XXXXXX)
# Wine links the prefix's Desktop and Documents to the home folder and its menu entries to the
# desktop's: all of them stay in the test's own folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
session_start "$work"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8

# --- Helpers. -------------------------------------------------------------------------------------
failures=0
pass() { echo "PASS  $*"; }
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}
# One check: its description, then the command that must succeed.
check() {
  local description=$1
  shift
  if "$@"; then pass "$description"; else fail "$description"; fi
}

# A folder of the prefix's user: its Windows path, then its path here.
windows_folder() {
  wine cmd /c "echo %$1%" >"$work/folder.out" 2>&1
  tr -d '\r\n' <"$work/folder.out"
}
unix_path() {
  wine winepath -u "$1" >"$work/path.out" 2>/dev/null
  tr -d '\r\n' <"$work/path.out"
}

# Waits until no program but Wine's own (from C:\windows) and the one given runs in the prefix: the
# uninstaller ends right after it starts a copy of itself from the temporary folder, which does the
# work.
wait_for_programs() {
  local kept=${1:-} i pid program busy
  for ((i = 0; i < 600; i++)); do
    busy=
    for pid in /proc/[0-9]*; do
      program=
      { IFS= read -r -d '' program <"$pid/cmdline"; } 2>/dev/null || true
      [[ "$program" == [A-Za-z]:* ]] || continue
      [[ "${program,,}" == 'c:\windows\'* ]] && continue
      [ -n "$kept" ] && [[ "$program" == "$kept"* ]] && continue
      grep -qzxF "WINEPREFIX=$WINEPREFIX" "$pid/environ" 2>/dev/null && busy=$program
    done
    [ -z "$busy" ] && return 0
    sleep 0.1
  done
  echo "      still running after 60 s: $busy"
  return 1
}

# The first visible window whose title matches, waited for up to 20 s.
window_of() {
  local i id
  for ((i = 0; i < 200; i++)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && {
      echo "$id"
      return 0
    }
    sleep 0.1
  done
  return 1
}
# A screenshot of the window (a page of the installer) once it has had time to draw, then the keys
# pressed in it.
page() {
  local id=$1 name=$2
  shift 2
  sleep 1
  import -frame -window "$id" "$shots/$name.png" || fail "no screenshot $name"
  if [ $# -gt 0 ]; then
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    xdotool key --delay 100 "$@"
  fi
}

milliseconds() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\terramigraph'
# The uninstall key as the system's reg export writes it (UTF-16, so any letter of a path comes
# through), as UTF-8 in key.txt; status is reg's.
read_key() {
  status=0
  wine reg export "$uninstall_key" "$work/key.reg" /y >"$work/key.out" 2>&1 || status=$?
  : >"$work/key.txt"
  [ "$status" -ne 0 ] || iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' >"$work/key.txt"
}
# A value of the key read last, as "REG_SZ text" or "REG_DWORD 0x1f"; nothing when it is missing.
key_value() {
  local line
  line=$(grep -m 1 "^\"$1\"=" "$work/key.txt") || return 0
  line=${line#*=}
  case "$line" in
    dword:*) printf 'REG_DWORD 0x%x\n' "$((16#${line#dword:}))" ;;
    \"*\") printf 'REG_SZ %s\n' "$(sed 's/\\\(.\)/\1/g' <<<"${line:1:-1}")" ;;
    *) echo "$line" ;;
  esac
}

documents=$(windows_folder USERPROFILE)\\Documents
default_folder=$(windows_folder LOCALAPPDATA)\\Programs\\terramigraph
menu=$(unix_path "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")/terramigraph
desktop=$(unix_path "$(windows_folder USERPROFILE)\\Desktop")
documents_unix=$(unix_path "$documents")

# The shortcut FILE leads to the program NAME in the Windows folder FOLDER and starts in Documents.
shortcut_leads_to() {
  local file=$1 program=$2 folder=$3
  [ -f "$file" ] || { echo "      no $file"; return 1; }
  wine "$link_target" "$(wine winepath -w "$file" 2>/dev/null | tr -d '\r')" >"$work/link.out" 2>&1 || {
    sed 's/^/      /' "$work/link.out"
    return 1
  }
  local lines
  mapfile -t lines < <(tr -d '\r' <"$work/link.out")
  [ "${lines[0]}" = "$folder\\$program" ] && [ "${lines[1]}" = "${lines[2]}" ] && [ "${lines[1]}" = "$documents" ] || {
    echo "      target '${lines[0]}', starts in '${lines[1]}', Documents '${lines[2]}'"
    return 1
  }
}

# Everything an installation into the Windows folder FOLDER should leave.
check_installed() {
  local folder=$1 unix
  unix=$(unix_path "$folder")
  local name missing=
  for name in "${files[@]}"; do cmp -s "$stage/$name" "$unix/$name" || missing+=" $name"; done
  [ -f "$unix/uninstall.exe" ] || missing+=" uninstall.exe"
  [ -f "$unix/$list" ] || missing+=" $list"
  check "the programs, README.txt and LICENSE.txt are in $folder${missing:+ (missing or different:$missing)}" \
    test -z "$missing"
  for name in "${shortcuts[@]}"; do
    check "the Start-menu entry $name.lnk leads to $name.exe and starts in Documents" \
      shortcut_leads_to "$menu/$name.lnk" "$name.exe" "$folder"
  done
  check "the desktop shortcut leads to terramigraph.exe and starts in Documents" \
    shortcut_leads_to "$desktop/terramigraph.lnk" terramigraph.exe "$folder"

  read_key
  local kib=$(( ($(cat "${files[@]/#/$stage/}" | wc -c) + 1023) / 1024 ))
  local entry expected actual
  for entry in \
    "DisplayName|REG_SZ terramigraph" \
    "DisplayVersion|REG_SZ $version" \
    "Publisher|REG_SZ Terramigraph maintainers" \
    "DisplayIcon|REG_SZ $folder\\terramigraph.exe,0" \
    "InstallLocation|REG_SZ $folder" \
    "UninstallString|REG_SZ \"$folder\\uninstall.exe\"" \
    "QuietUninstallString|REG_SZ \"$folder\\uninstall.exe\" /S" \
    "NoModify|REG_DWORD 0x1" \
    "NoRepair|REG_DWORD 0x1"; do
    expected=${entry#*|}
    actual=$(key_value "${entry%%|*}")
    if [ "$actual" = "$expected" ]; then
      pass "the uninstall key's ${entry%%|*} is '$expected'"
    else
      fail "the uninstall key's ${entry%%|*} is '$actual', not '$expected'"
    fi
  done
  # The files' sizes in KiB, within the rounding of each file.
  actual=$(key_value EstimatedSize)
  local size=-1
  [[ "$actual" =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] && size=$((${actual#* }))
  check "the uninstall key's EstimatedSize ($size KiB) is the files' size ($kib KiB)" \
    test "$size" -ge "$kib" -a "$size" -le $((kib + ${#files[@]}))

  session_run "$work/help.log" "$unix/terramigraph-cli.exe" --help
  check "the installed terramigraph-cli.exe --help runs" \
    test "$status" -eq 0 -a "$(grep -c readout "$work/help.log")" -gt 0
}

# What an uninstallation from the Windows folder FOLDER should leave: none of the installer's files,
# no shortcut, no key; the user's file in the install folder and everywhere else.
check_uninstalled() {
  local folder=$1 unix left=
  unix=$(unix_path "$folder")
  local name
  for name in "${files[@]}" uninstall.exe "$list"; do [ ! -e "$unix/$name" ] || left+=" $name"; done
  check "no program file is left in $folder${left:+ (left:$left)}" test -z "$left"
  check "no Start-menu entry or folder is left" test ! -e "$menu"
  check "no desktop shortcut is left" test ! -e "$desktop/terramigraph.lnk"
  read_key
  check "the uninstall key is gone" test "$status" -ne 0
}

# The user's own files: a read-out and nastav.txt in Documents (where the shortcuts start the
# program: it shows that port), the port file, the read-out journal.
user_files=()
place_user_files() {
  local appdata local_appdata file
  appdata=$(unix_path "$(windows_folder APPDATA)")
  local_appdata=$(unix_path "$(windows_folder LOCALAPPDATA)")
  user_files=("$documents_unix/mereni.txt" "$documents_unix/nastav.txt" "$appdata/terramigraph/ports.conf"
    "$local_appdata/terramigraph/cteni/journal.txt" "$@")
  for file in "${user_files[@]}"; do
    mkdir -p "${file%/*}"
    echo "the user's ${file##*/}" >"$file"
  done
  printf 'COM 3\r\n' >"$documents_unix/nastav.txt"
  md5sum "${user_files[@]}" >"$work/user-files.md5"
}
user_files_survive() { md5sum --quiet -c "$work/user-files.md5" | sed 's/^/      /'; }

# Every name under the folder with its size and content, to compare before and after.
snapshot() { (cd "$1" 2>/dev/null && find . -printf '%p %y %s\n' | sort && find . -type f -exec md5sum {} + | sort); }

# setup.exe /S /D=FOLDER as an administrator types it: /D= last and unquoted, blanks and all. Through
# cmd, since Wine would quote an argument with a blank. Sets status.
setup_into() {
  status=0
  (cd "${setup%/*}" && wine cmd /c "${setup##*/} /S /D=$1") >"$work/setup-into.log" 2>&1 || status=$?
}

# Starts the installed program NAME in Documents and waits until it is well under way: its window
# (titled TITLE), or for the command line a read-out from the paced simulator on COM 1; sets running.
start_running() {
  local name=$1 title=$2 i
  if [ "$name" = terramigraph-cli.exe ]; then
    # About 8000 bytes at 29.3 ms: a read-out of four minutes, which the test stops.
    session_start_sim --pace 29.3 --samples 4000 || return 1
    (cd "$documents_unix" && exec wine "$installed/$name" readout --port "COM 1" --out running.txt) \
      >"$work/running.log" 2>"$work/running.err" &
    running=$!
    session_track "$running"
    for ((i = 0; i < 200; i++)); do
      grep -q '/' "$work/running.err" 2>/dev/null && return 0
      sleep 0.1
    done
    return 1
  fi
  (cd "$documents_unix" && exec wine "$installed/$name") >"$work/running.log" 2>&1 &
  session_track $!
  running=$(window_of "$title")
}
running_still() {
  if [ "$program" = terramigraph-cli.exe ]; then kill -0 "$running" 2>/dev/null; else xdotool getwindowname "$running" >/dev/null 2>&1; fi
}
stop_running() {
  if [ "$1" = terramigraph-cli.exe ]; then
    kill -INT "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    session_stop_sim
  else
    xdotool windowactivate --sync "$running" key alt+F4 >/dev/null 2>&1 || true
  fi
  check "$1 ends" wait_for_programs
}

# --- Silent install, a second one over it, silent uninstall. ---------------------------------------
session_step="the silent install"
started=$(date +%s%N)
session_run "$work/setup.log" "$setup" /S
check "setup.exe /S leaves no program running" wait_for_programs
install_ms=$(milliseconds "$started")
check "setup.exe /S ends with status 0" test "$status" -eq 0
check_installed "$default_folder"

session_step="a second install over the first"
installed=$(unix_path "$default_folder")
place_user_files "$installed/mine.txt"
# While the program runs its file cannot be replaced: the silent install stops with a status of its
# own instead of skipping the file or waiting for an answer nobody gives.
if start_running terramigraph.exe "$main_name"; then
  status=0
  timeout 60 wine "$setup" /S >"$work/setup-busy.log" 2>&1 || status=$?
  check "setup.exe /S while the program runs stops with status 2 (it was $status)" test "$status" -eq 2
  stop_running terramigraph.exe
else
  fail "the installed terramigraph.exe shows no window"
fi
# The older version's program, which the install must replace.
printf 'older' >"$installed/terramigraph-cli.exe"
session_run "$work/setup2.log" "$setup" /S
check "a second setup.exe /S over the first ends with status 0" test "$status" -eq 0
check_installed "$default_folder"
check "the second install keeps the user's files" user_files_survive

session_step="an uninstall while a program runs"
# Nothing is deleted: every file, the shortcuts and the entry stay, for a second try once it ended.
running_programs=("terramigraph.exe|$main_name" "terramigraph-cli.exe|")
[ -f "$stage/terramigraph-view.exe" ] && running_programs+=("terramigraph-view.exe|^Terramigraph – graf$")
for entry in "${running_programs[@]}"; do
  program=${entry%%|*}
  before=$(snapshot "$installed")
  if start_running "$program" "${entry#*|}"; then
    session_run "$work/uninstall-busy.log" "$installed/uninstall.exe" /S
    check "the uninstaller's copy ends while $program runs" wait_for_programs "$default_folder\$program"
    check "$program still runs after the uninstall" running_still
    check "an uninstall while $program runs deletes no file of the install folder" \
      test "$(snapshot "$installed")" = "$before"
    read_key
    check "an uninstall while $program runs keeps the Start-menu entries, the desktop shortcut and the key" \
      test -f "$menu/terramigraph.lnk" -a -f "$desktop/terramigraph.lnk" -a "$status" -eq 0
    stop_running "$program"
  else
    fail "the installed $program did not get under way"
  fi
done

session_step="the silent uninstall"
started=$(date +%s%N)
session_run "$work/uninstall.log" "$installed/uninstall.exe" /S
check "uninstall.exe /S ends with status 0" test "$status" -eq 0
check "the uninstaller's copy ends" wait_for_programs
uninstall_ms=$(milliseconds "$started")
check_uninstalled "$default_folder"
check "the user's files survive, the one in the install folder with its folder" user_files_survive
rm -rf "$installed"

# --- Folders that are not an installation of ours. ----------------------------------------------------
session_step="folders that are not an installation of ours"
foreign='C:\Měření uživatele'
foreign_unix=$(unix_path "$foreign")
# What is in the folder before: files, and folders where the name ends with /.
for entry in \
  "the user's README.txt and LICENSE.txt|README.txt LICENSE.txt" \
  "a file of the user's|poznámky.txt" \
  "a folder of the user's|data/" \
  "the user's uninstall.exe and programs, but no list|uninstall.exe terramigraph.exe"; do
  what_is_there=${entry%%|*}
  rm -rf "$foreign_unix"
  mkdir -p "$foreign_unix"
  for name in ${entry#*|}; do
    if [[ "$name" == */ ]]; then mkdir -p "$foreign_unix/$name"; else echo "the user's $name" >"$foreign_unix/$name"; fi
  done
  before=$(snapshot "$foreign_unix")
  setup_into "$foreign"
  check "setup.exe /S /D= into a folder with $what_is_there is refused with status 3 (it was $status)" \
    test "$status" -eq 3
  check "setup.exe /S /D= into a folder with $what_is_there writes nothing there" \
    test "$(snapshot "$foreign_unix")" = "$before"
  read_key
  check "setup.exe /S /D= into a folder with $what_is_there writes no uninstall key and no shortcut" \
    test "$status" -ne 0 -a ! -e "$menu" -a ! -e "$desktop/terramigraph.lnk"
done
rm -rf "$foreign_unix"

session_step="a file of ours that the installation's list does not name"
session_run "$work/setup-listed.log" "$setup" /S
check "setup.exe /S into the default folder leaves no program running" wait_for_programs
# As if the earlier installation had not written README.txt: the one there is the user's.
sed -i '/^README\.txt\r\?$/d' "$installed/$list"
echo "the user's own README" >"$installed/README.txt"
before=$(snapshot "$installed")
session_run "$work/setup-unlisted.log" "$setup" /S
check "setup.exe /S over an installation whose list does not name its README.txt is refused with status 3 (it was $status)" \
  test "$status" -eq 3
check "setup.exe /S over that installation writes nothing there" test "$(snapshot "$installed")" = "$before"

session_step="an uninstall of what the list names, and nothing else"
# A list that names what lies outside the folder, or more than one file at once.
programs_folder=${installed%/*}
drive_c=$(unix_path 'C:\')
printf '..\\outside.txt\r\nC:\\victim.txt\r\n*.txt\r\n.\\poznámky.txt\r\n' >>"$installed/$list"
echo "the user's" >"$programs_folder/outside.txt"
echo "the user's" >"$drive_c/victim.txt"
echo "the user's" >"$installed/poznámky.txt"
kept=("$programs_folder/outside.txt" "$drive_c/victim.txt" "$installed/poznámky.txt" "$installed/README.txt")
md5sum "${kept[@]}" >"$work/kept.md5"
session_run "$work/uninstall-listed.log" "$installed/uninstall.exe" /S
check "the uninstaller's copy ends" wait_for_programs
check "the uninstaller deletes no file outside its folder, no file by a wild card and no file its list does not name" \
  md5sum --quiet -c "$work/kept.md5"
left=
for name in "${files[@]}" uninstall.exe "$list"; do
  [ "$name" = README.txt ] || [ ! -e "$installed/$name" ] || left+=" $name"
done
check "the uninstaller deletes the files its list names${left:+ (left:$left)}" test -z "$left"
rm -rf "$installed" "$programs_folder/outside.txt" "$drive_c/victim.txt"

# --- An uninstall key that leads to no installation of ours. --------------------------------------
session_step="an uninstall key that leads to no installation of ours"
for entry in \
  "an uninstall.exe but no list|uninstall.exe" \
  "a list but no uninstall.exe|$list"; do
  what_is_there=${entry%%|*}
  mkdir -p "$foreign_unix"
  echo "the user's" >"$foreign_unix/poznámky.txt"
  case "${entry#*|}" in
    uninstall.exe) cp "$witness" "$foreign_unix/uninstall.exe" ;;
    *) printf 'terramigraph install list 1\r\npoznámky.txt\r\n' >"$foreign_unix/$list" ;;
  esac
  before=$(snapshot "$foreign_unix")
  wine reg add "$uninstall_key" /v InstallLocation /d "$foreign" /f >"$work/reg.log" 2>&1
  session_run "$work/setup-key.log" "$setup" /S
  check "setup.exe /S beside a key that leads to a folder with $what_is_there ends with status 0" test "$status" -eq 0
  check "setup.exe /S leaves no program running" wait_for_programs
  check "setup.exe /S neither writes into nor starts anything in a folder with $what_is_there" \
    test "$(snapshot "$foreign_unix")" = "$before"
  check_installed "$default_folder"
  session_run "$work/uninstall-key.log" "$installed/uninstall.exe" /S
  check "the uninstaller's copy ends" wait_for_programs
  check_uninstalled "$default_folder"
  rm -rf "$foreign_unix"
done

# --- Another folder, with a blank and Czech letters in its path, over a copy in the default one. ----
session_step="an install with /D= over a copy in the default folder"
session_run "$work/setup-default.log" "$setup" /S
check "setup.exe /S into the default folder leaves no program running" wait_for_programs
check "setup.exe /S into the default folder ends with status 0" test "$status" -eq 0
other='C:\Měřicí programy\terramigraph'
other_unix=$(unix_path "$other")
# An empty folder is taken as it is.
mkdir -p "$other_unix"
setup_into "$other"
check "setup.exe /S /D=$other ends with status 0" test "$status" -eq 0
check "setup.exe /S /D=$other leaves no program running" wait_for_programs
check_installed "$other"
check "the copy in the default folder is gone, folder and all" test ! -e "$installed"
session_run "$work/uninstall-other.log" "$other_unix/uninstall.exe" /S
check "uninstall.exe /S from $other and its copy end" wait_for_programs
check_uninstalled "$other"
check "the emptied install folder is removed" test ! -e "$other_unix"

# --- The installer's manifest. --------------------------------------------------------------------
# Its pages are drawn sharp at any display scaling, as the programs' windows are.
check "setup.exe's manifest declares it aware of the display's scaling" \
  grep -aq '<dpiAware[^>]*>true</dpiAware>' "$setup"

# --- The zip, unpacked anywhere. ---------------------------------------------------------------------
session_step="the zip"
unpacked="$work/USB disk"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
folder="$unpacked/terramigraph-$version"
check "the zip holds the installer's files" diff <(ls "$stage") <(ls "$folder")
session_run "$work/zip-help.log" "$folder/terramigraph-cli.exe" --help
check "terramigraph-cli.exe --help runs from the unpacked zip" \
  test "$status" -eq 0 -a "$(grep -c readout "$work/zip-help.log")" -gt 0
crlf_text() {
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ] && ! grep -q $'[^\r]$\|^$' "$1"
}
check "README.txt has a byte-order mark and CRLF line ends only" crlf_text "$folder/README.txt"
check "README.txt is the README's Windows section" test "$(head -n 1 "$folder/README.txt")" = $'\xef\xbb\xbf## Windows\r'
check "LICENSE.txt is the licence, with CRLF line ends" \
  cmp -s <(tail -c +4 "$folder/LICENSE.txt" | tr -d '\r') LICENSE

# --- The installer's and the uninstaller's pages. -------------------------------------------------
session_step="the installer's pages"
place_user_files
# A file of the user's in the default folder: the folder page says so and stays until it is gone.
mkdir -p "$installed"
echo "the user's" >"$installed/poznámky.txt"
wine "$setup" >"$work/setup-pages.log" 2>&1 &
session_track $!
# A second window of the installer's title: its message box, waited for up to 20 s.
box_beside() {
  local i id
  for ((i = 0; i < 200; i++)); do
    for id in $(xdotool search --onlyvisible --name '^Instalace terramigraph' 2>/dev/null); do
      [ "$id" != "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
if setup_window=$(window_of '^Instalace terramigraph'); then
  page "$setup_window" 1-welcome Return
  page "$setup_window" 2-licence Return
  page "$setup_window" 3-components Return
  page "$setup_window" 4-folder-of-the-user Return
  if box=$(box_beside "$setup_window"); then
    page "$box" 4-folder-refused Return
    check "the folder page refuses a folder with the user's file and writes nothing there" \
      test "$(ls -A "$installed")" = poznámky.txt
  else
    fail "the folder page takes a folder with the user's file without a word"
  fi
  rm "$installed/poznámky.txt"
  page "$setup_window" 4-folder Return
  wait_until_finished() {
    local i
    for ((i = 0; i < 300; i++)); do
      [ -f "$installed/uninstall.exe" ] && [ -f "$menu/terramigraph.lnk" ] && return 0
      sleep 0.1
    done
    return 1
  }
  check "the installer's pages install the program" wait_until_finished
  # Unchecks "Spustit program" and finishes.
  # "Spustit program" is checked: the program starts, in Documents.
  page "$setup_window" 5-finished Return
  if main_window=$(window_of "$main_name"); then
    page "$main_window" 6-program-started alt+F4
  else
    fail "the installer's last page does not start the program"
  fi
  check "the installer and the program it started end" wait_for_programs
  check_installed "$default_folder"

  session_step="the uninstaller's pages"
  wine "$installed/uninstall.exe" >"$work/uninstall-pages.log" 2>&1 &
  session_track $!
  if uninstall_window=$(window_of '^Odinstalace terramigraph'); then
    page "$uninstall_window" 7-uninstall-confirm Return
    sleep 2
    page "$uninstall_window" 8-uninstall-finished Return
    check "the uninstaller ends after its last page" wait_for_programs
    check_uninstalled "$default_folder"
    check "the user's files survive the program and the uninstaller" user_files_survive
  else
    fail "no uninstaller window"
  fi
else
  fail "no installer window"
fi
import -window root "$shots/screen-at-end.png" 2>/dev/null || true

echo "setup_bytes $(stat -c %s "$setup") B"
echo "setup_silent_install_ms $install_ms ms"
echo "setup_silent_uninstall_ms $uninstall_ms ms"
if [ "$failures" -gt 0 ]; then
  echo "$what: $failures failed (screenshots in $shots)"
  exit 1
fi
echo "$what passed (screenshots in $shots)."
