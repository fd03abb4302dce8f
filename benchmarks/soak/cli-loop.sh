# shellcheck shell=bash
# Sourced by benchmarks/soak/cli-soak.sh (Linux) and benchmarks/soak/wine-soak.sh (Windows): the command
# line's long day, many `readout` runs one after another in one shell against one simulated logger.
#
#   cli_loop PREFIX RUNS OUT JOURNAL PTY SIM_PID WATCHED -- COMMAND...
#
# runs COMMAND --out rN.txt in the folder OUT RUNS times and prints, as name value unit (names after
# PREFIX):
#   soak_cli_failed                 runs that did not end with status 0 and their file
#   soak_cli_journal_missing        the journal's new entries (in JOURNAL) against the completed runs
#   soak_cli_leftovers              anything else new in OUT, JOURNAL and the folders WATCHED (a
#                                   colon-separated list of the run's own temporary folders), and a
#                                   temporary file of the program's (.tgr...) new in /tmp
#   soak_cli_port_holders           processes besides the simulator (SIM_PID) that hold its terminal PTY
#   soak_cli_exchange_p99           99th percentile of a run, start to end (ms)
#   soak_cli_exchange_last_to_first median of the last ten runs / median of the first ten
# Gives status 1 when any of the first four is not 0.

# Entries of the folders, one per line, as FOLDER/NAME; of /tmp, which others share, only the
# program's own temporary files.
cli_entries() {
  local folder
  {
    for folder in "$@"; do
      [ -d "$folder" ] || continue
      find "$folder" -mindepth 1 -maxdepth 1 -printf "$folder/%f\n"
    done
    find /tmp -mindepth 1 -maxdepth 1 -name '.tgr*' -printf '/tmp/%f\n'
  } | sort
}

# The median of the numbers on standard input.
cli_median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cli_loop() {
  local prefix=$1 runs=$2 out=$3 journal=$4 pty=$5 sim_pid=$6 watched=$7
  shift 8
  local -a folders
  IFS=: read -r -a folders <<<"$watched"
  mkdir -p "$out"
  local before times=$out.times failed=0 ok=0 i started status
  before=$(cli_entries "$out" "$journal" "${folders[@]}")
  : >"$times"
  for ((i = 1; i <= runs; i++)); do
    started=$(date +%s%N)
    status=0
    (cd "$out" && "$@" --out "r$i.txt" >/dev/null 2>"$out.stderr") || status=$?
    echo $(( ($(date +%s%N) - started) / 1000000 )) >>"$times"
    if [ "$status" -eq 0 ] && [ -s "$out/r$i.txt" ]; then
      ok=$((ok + 1))
    else
      failed=$((failed + 1))
      [ "$failed" -eq 1 ] && { echo "cli_loop: run $i ended with status $status:" >&2; tr -d '\r' <"$out.stderr" >&2; }
    fi
  done

  local new entries leftovers holders
  new=$(comm -13 <(echo "$before") <(cli_entries "$out" "$journal" "${folders[@]}"))
  entries=$(grep -c "^$journal/[^.]" <<<"$new" || true)
  leftovers=$(grep -v -e "^$journal/[^.]" -e "^$out/r[0-9]*\.txt\$" <<<"$new" | grep -c . || true)
  [ "$leftovers" -eq 0 ] || { echo "cli_loop: left behind:" >&2; grep -v -e "^$journal/[^.]" -e "^$out/r[0-9]*\.txt\$" <<<"$new" >&2; }
  holders=$(find /proc/[0-9]*/fd -lname "$pty" 2>/dev/null | grep -v -c "^/proc/$sim_pid/" || true)

  local missing=$(( entries > ok ? entries - ok : ok - entries ))
  local ends=$(( runs / 2 < 10 ? runs / 2 : 10 ))
  echo "${prefix}soak_cli_failed $failed runs"
  echo "${prefix}soak_cli_journal_missing $missing entries"
  echo "${prefix}soak_cli_leftovers $leftovers files"
  echo "${prefix}soak_cli_port_holders $holders processes"
  echo "${prefix}soak_cli_exchange_p99 $(sort -n "$times" | awk '{ v[NR] = $1 } END { r = int(NR * 0.99); if (r < NR * 0.99) r++; print v[r] }') ms"
  awk -v first="$(head -n "$ends" "$times" | cli_median)" -v last="$(tail -n "$ends" "$times" | cli_median)" \
    -v prefix="$prefix" 'BEGIN { printf "%ssoak_cli_exchange_last_to_first %.3f ratio\n", prefix, (first > 0 ? last / first : 0) }'
  rm -f "$times" "$out.stderr"
  [ "$failed" -eq 0 ] && [ "$missing" -eq 0 ] && [ "$leftovers" -eq 0 ] && [ "$holders" -eq 0 ]
}
