#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 into build-windows/; the programs land in
# build-windows/bin/ (terramigraph.exe, terramigraph-cli.exe), static, needing no DLL besides the
# system's; the installer terramigraph-<version>-setup.exe and the zip terramigraph-<version>-windows.zip
# land in build-windows/ (packaging/windows/). The test and benchmark programs land in build-windows/tests-bin/ and build-windows/bench-bin/; only
# scripts/wine-test.sh runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=packages.sh
. scripts/packages.sh
packages_install g++-mingw-w64-x86-64-posix nsis cmake ninja-build googletest

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# -O2 as in the Linux build: GCC 12 warns falsely (-Wrestrict) on string concatenation at -O3.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DTERRGR_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake "${launcher[@]}" >/dev/null
cmake --build build-windows "$@"
