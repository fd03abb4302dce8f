#!/usr/bin/env bash
# The command line's long day on Linux: 200 `readout` runs one after another in one shell against one
# unpaced logger-sim (benchmarks/soak/cli-loop.sh says what it prints).
#   benchmarks/soak/cli-soak.sh [LINUX_BUILD_DIR] [--check]
# --check: 20 runs (the short test); status 1 when anything is left behind or the journal does not
# match. Without it, status 1 only when the loop could not run.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
runs=200
[ "${2:-}" = --check ] && runs=20
# shellcheck source=cli-loop.sh
. benchmarks/soak/cli-loop.sh

work=$(mktemp -d /tmp/terrgr-cli-soak-XXXXXX)
sim_pid=
finish() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
# The run's own data and temporary folders: what the loop leaves behind is its own.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
for n in 1 2 3 4; do export "TERRGR_COM$n=/nonexistent/terrgr-com$n"; done

"$build/tools/logger-sim/logger-sim" --link "$work/com1" >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -L "$work/com1" ] && break; sleep 0.05; done
[ -L "$work/com1" ] || { echo "cli-soak: logger-sim did not start" >&2; exit 1; }

status=0
cli_loop "" "$runs" "$work/out" "$XDG_DATA_HOME/terramigraph/cteni" "$(readlink "$work/com1")" "$sim_pid" \
  "$TMPDIR" -- "$build/tools/cli/terramigraph-cli" readout --device "$work/com1" || status=$?
[ "${2:-}" = --check ] && exit "$status"
exit 0
