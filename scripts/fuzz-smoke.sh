#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (the whole tree configured with TERRGR_FUZZ,
# the targets and what they link built) and runs each for a few seconds over a copy of its committed
# seed corpus. Fails when a fuzzer finds a crash. FUZZ_SECONDS changes the time. CTest runs it as the
# test fuzz_smoke (label fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
for n in 1 2 3 4; do export "TERRGR_COM$n=/nonexistent/terrgr-com$n"; done

seconds="${FUZZ_SECONDS:-5}"
targets=(fuzz_sample_table fuzz_export_reader fuzz_view_rows)
# The fuzz folder each target lives in.
area_of() {
  case "$1" in
    fuzz_view_rows) echo viewer ;;
    *) echo data ;;
  esac
}

build=build-fuzz
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRGR_FUZZ=ON \
  "${launcher[@]}" >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
nice cmake --build "$build" --target "${targets[@]}"

for target in "${targets[@]}"; do
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  area=$(area_of "$target")
  cp -r "fuzz/$area/corpus/$target/." "$work/"
  echo "== $target (${seconds} s)"
  if ! "$build/fuzz/$area/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/$target-" "$work" 2>"$build/$target.log"; then
    tail -n 40 "$build/$target.log"
    echo "fuzz-smoke: $target found a crash; the input is in $build/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$build/$target.log" || true
  rm -rf "$work"
  trap - EXIT
done
