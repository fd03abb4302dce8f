#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a few seconds over a copy
# of its committed seed corpus. Fails when a fuzzer finds a crash. FUZZ_SECONDS changes the time.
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

# The whole tree with clang; should another area not configure, the fuzz targets alone.
build=build-fuzz
whole_tree=yes
mkdir -p "$build"
if ! CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTERRGR_FUZZ=ON >"$build/configure.log" 2>&1; then
  echo "fuzz-smoke: the tree does not configure with clang (see $build/configure.log); building the fuzz targets alone" >&2
  whole_tree=no
fi
# Where a target's binary is: in the tree's build, or in a build of its fuzz folder alone.
bin_of() {
  if [ "$whole_tree" = yes ]; then echo "$build/fuzz/$(area_of "$1")"; else echo "build-fuzz-$(area_of "$1")"; fi
}
if [ "$whole_tree" = yes ]; then
  cmake --build "$build" --target "${targets[@]}"
else
  for area in data viewer; do
    CC=clang CXX=clang++ cmake -S "fuzz/$area" -B "build-fuzz-$area" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "build-fuzz-$area"
  done
fi

for target in "${targets[@]}"; do
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cp -r "fuzz/$(area_of "$target")/corpus/$target/." "$work/"
  echo "== $target (${seconds} s)"
  bin="$(bin_of "$target")"
  if ! "$bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/$target-" "$work" 2>"$build/$target.log"; then
    tail -n 40 "$build/$target.log"
    echo "fuzz-smoke: $target found a crash; the input is in $build/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$build/$target.log" || true
  rm -rf "$work"
  trap - EXIT
done
