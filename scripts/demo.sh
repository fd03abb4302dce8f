#!/usr/bin/env bash
# Starts the program with a simulated logger on "COM 1"; the other three ports name nothing.
#   scripts/demo.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

sim_out="$(mktemp)"
"$build/tools/logger-sim/logger-sim" >"$sim_out" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$sim_out"' EXIT

# The simulator prints the path of its pseudo-terminal as its first line.
pty=""
for _ in $(seq 50); do
  pty="$(head -n 1 "$sim_out")"
  [ -n "$pty" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "logger-sim did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$pty" ] || { echo "logger-sim printed no terminal path" >&2; exit 1; }
echo "Simulated logger on $pty (choose \"COM 1\" in the program)"

export TERRGR_COM1="$pty"
export TERRGR_COM2=/nonexistent/terrgr-com2
export TERRGR_COM3=/nonexistent/terrgr-com3
export TERRGR_COM4=/nonexistent/terrgr-com4
"$build/ui/terramigraph"
