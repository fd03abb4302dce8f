#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  googletest libgtest-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-svg-dev qt6-translations-l10n
  xvfb xauth x11-utils x11-apps openbox xdotool imagemagick libx11-dev
  fonts-liberation locales
  qpdf poppler-utils
  util-linux bsdutils
  dpkg-dev fakeroot lintian debootstrap appstream
)

# shellcheck source=packages.sh
. "$(dirname "$0")/packages.sh"
# The Windows build, its installer and its tests under Wine belong to every test run.
packages_install "${packages[@]}" "${windows_packages[@]}"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# The export tests prove the decimal point under a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^cs_CZ\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(cs_CZ.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^cs_CZ.UTF-8 UTF-8' /etc/locale.gen || echo 'cs_CZ.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
