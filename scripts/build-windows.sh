#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 into build-windows/; the programs land in
# build-windows/bin/ (terramigraph.exe, terramigraph-cli.exe), static, needing no DLL besides the
# system's; the installer terramigraph-<version>-setup.exe and the zip terramigraph-<version>-windows.zip
# land in build-windows/ (packaging/windows/). The test and benchmark programs land in build-windows/tests-bin/ and build-windows/bench-bin/; only
# scripts/wine-test.sh runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-x86-64-posix cmake ninja-build googletest nsis)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# -O2 as in the Linux build: GCC 12 warns falsely (-Wrestrict) on string concatenation at -O3.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DTERRGR_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake "${launcher[@]}" >/dev/null
cmake --build build-windows "$@"
