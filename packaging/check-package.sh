#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it into a fresh Debian 12 root made
# with debootstrap and runs the programs there. Slow and needs root and the Debian mirror, so it is
# not part of ./test.
#
#   packaging/check-package.sh            build folder build-package, root removed at the end
#   KEEP_ROOT=1 packaging/check-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-package}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

echo "== build (Release) and package"
# Debian's hardening flags, as a package build would use them. The install step must not wait for
# the tests and benchmarks: only the packaged programs are built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
targets=(terramigraph-cli logger-sim)
if ninja -C "$build" -t targets all | grep -q '^terramigraph: '; then
  targets=(terramigraph "${targets[@]}")
else
  echo "warning: the target terramigraph does not exist yet; the package holds the command-line programs only"
fi
cmake --build "$build" --target "${targets[@]}"
rm -f "$build"/terramigraph_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/terramigraph_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb" | awk '{print $1, $6}'

echo "== lintian"
lintian --info --display-info "$deb" || true

echo "== install into a fresh Debian 12 root"
root=$(mktemp -d /var/tmp/terrgr-bookworm.XXXXXX)
chmod 755 "$root"  # apt's download user must reach into it
cleanup() {
  for m in proc dev/pts dev; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  if [ "${KEEP_ROOT:-0}" = 1 ]; then echo "root kept: $root"; else rm -rf "$root"; fi
}
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || {
  tail -20 "$root.log"; exit 1; }
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t devpts devpts "$root/dev/pts"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >/dev/null

# No real serial port may be reached from the checks.
safe_ports=(TERRGR_COM1=/nonexistent/1 TERRGR_COM2=/nonexistent/2 TERRGR_COM3=/nonexistent/3
            TERRGR_COM4=/nonexistent/4)
echo "== terramigraph-cli --help (in the root)"
chroot "$root" env "${safe_ports[@]}" terramigraph-cli --help
echo "== logger-sim --help (in the root)"
chroot "$root" env "${safe_ports[@]}" logger-sim --help | head -5

if [ -f "$root/usr/bin/terramigraph" ]; then
  exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/terramigraph.desktop")
  echo "== the desktop entry's command: $exec_line (offscreen, 3 s)"
  status=0
  chroot "$root" env "${safe_ports[@]}" QT_QPA_PLATFORM=offscreen timeout 3 $exec_line || status=$?
  if [ "$status" -eq 124 ]; then
    echo "running after 3 s: started"
  else
    echo "ended with status $status"; exit 1
  fi
fi
echo "== package check done"
