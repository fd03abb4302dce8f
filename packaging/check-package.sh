#!/usr/bin/env bash
# Builds the three Debian packages (terramigraph, terramigraph-cli, logger-sim), checks them with
# lintian, and installs each one alone into a fresh Debian 12 root made with debootstrap, where it
# is run. Slow and needs root and the Debian mirror, so it is not part of ./test.
#
#   packaging/check-package.sh            build folder build-package, roots removed at the end
#   KEEP_ROOT=1 packaging/check-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-package}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

echo "== build (Release) and package"
# Debian's hardening flags, as a package build would use them. Only the packaged programs are built,
# not the tests and benchmarks.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
# Every program some package installs (a window program added later included).
mapfile -t targets < <(ninja -C "$build" -t targets all |
  sed -n 's/^\(terramigraph[a-z-]*\|logger-sim\): phony$/\1/p' | sort -u)
echo "programs: ${targets[*]}"
cmake --build "$build" --target "${targets[@]}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
packages=(terramigraph terramigraph-cli logger-sim)
for package in "${packages[@]}"; do
  deb=$(ls "$build/${package}_"*.deb)
  echo "== $deb"
  dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Suggests Section
  dpkg-deb --contents "$deb" | awk '{print $1, $6}'
done

echo "== the command line's libraries (the C++ run-time only, no Qt)"
cli_bin=$(mktemp -d)
dpkg-deb -x "$(ls "$build"/terramigraph-cli_*.deb)" "$cli_bin"
ldd "$cli_bin/usr/bin/terramigraph-cli"
if ldd "$cli_bin/usr/bin/terramigraph-cli" | grep -qi qt; then echo "terramigraph-cli links Qt"; exit 1; fi
rm -rf "$cli_bin"

echo "== lintian"
lintian --info --display-info "$build"/*.deb || true

echo "== AppStream"
appstreamcli validate --no-net packaging/*.metainfo.xml

echo "== a fresh Debian 12 root (debootstrap)"
base=$(mktemp -d /var/tmp/terrgr-bookworm.XXXXXX)
chmod 755 "$base"  # apt's download user must reach into it
root=""
unmount() {
  [ -n "$1" ] || return 0
  for m in proc dev/pts; do mountpoint -q "$1/$m" && umount -l "$1/$m"; done
  return 0
}
cleanup() {
  unmount "$root"
  if [ "${KEEP_ROOT:-0}" = 1 ]; then echo "roots kept under /var/tmp"; else
    rm -rf "$base" "$base".*; fi
}
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$base" "$mirror" >"$base.log" 2>&1 || {
  tail -20 "$base.log"; exit 1; }
cp /etc/resolv.conf "$base/etc/resolv.conf"
chroot "$base" apt-get update -qq

# No real serial port may be reached from the checks.
safe_ports=(TERRGR_COM1=/nonexistent/1 TERRGR_COM2=/nonexistent/2 TERRGR_COM3=/nonexistent/3
            TERRGR_COM4=/nonexistent/4)

# A copy of the fresh root with the one package installed; sets root.
install_alone() {
  local package=$1 deb
  deb=$(ls "$build/${package}_"*.deb)
  root="$base.$package"
  cp -a "$base" "$root"
  mount -t proc proc "$root/proc"
  mount -t devpts devpts "$root/dev/pts"
  cp "$deb" "$root/tmp/"
  chroot "$root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >/dev/null
  echo "installed alone: $package; $(chroot "$root" dpkg-query -W -f='${binary:Package}\n' | wc -l) packages in the root"
}

done_with_root() {
  unmount "$root"
  [ "${KEEP_ROOT:-0}" = 1 ] || rm -rf "$root"
  root=""
}

echo "== terramigraph-cli alone"
install_alone terramigraph-cli
if chroot "$root" dpkg-query -W -f='${binary:Package}\n' | grep -i qt; then
  echo "terramigraph-cli pulled in Qt"; exit 1
fi
chroot "$root" env "${safe_ports[@]}" terramigraph-cli --help | head -3
status=0
chroot "$root" env "${safe_ports[@]}" terramigraph-cli readout --port "COM 1" --out /tmp/x.txt || status=$?
echo "readout on a missing port: exit status $status (3: port could not be opened)"
[ "$status" -eq 3 ]
done_with_root

echo "== logger-sim alone"
install_alone logger-sim
chroot "$root" env "${safe_ports[@]}" logger-sim --help | head -3
link=$(chroot "$root" timeout 2 logger-sim --link /tmp/com1 | head -1 || true)
echo "logger-sim's first line: $link"
done_with_root

echo "== terramigraph alone"
install_alone terramigraph
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/terramigraph.desktop")
echo "the desktop entry's command: $exec_line (offscreen, 3 s)"
status=0
chroot "$root" env "${safe_ports[@]}" QT_QPA_PLATFORM=offscreen timeout 3 $exec_line || status=$?
if [ "$status" -eq 124 ]; then
  echo "running after 3 s: started"
else
  echo "ended with status $status"; exit 1
fi
ls "$root"/usr/share/qt6/translations/qtbase_cs.qm
done_with_root
echo "== package check done"
