#!/usr/bin/env bash
# Before a release: installs the Debian packages on a fresh minimal Debian and uses them as a host's developers
# would. As root, from the project's root:   bash scripts/package-install-test.sh [WORKDIR]
# Builds the packages (scripts/package.sh), makes a chroot of this machine's release (debootstrap minbase,
# kept in WORKDIR/base for the next run, default /var/tmp/tarnex-install), installs them there with
# `apt install ./libtarnex0_*.deb ./libtarnex-dev_*.deb` (the debug symbols after them), builds the host of
# tests/install-host against the installed files with CMake and with pkg-config, runs every member through
# both and opens the embedded default database through the installed SQLite driver. It needs Debian's package
# registry and takes a few minutes; the logs stay in WORKDIR/logs.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
work=${1:-/var/tmp/tarnex-install}
[ "$(id -u)" -eq 0 ] || { echo "package-install-test: run as root (debootstrap and chroot)" >&2; exit 1; }
mkdir -p "$work/logs"

TARNEX_DEB_BUILD=$work/packages bash scripts/package.sh >"$work/logs/package.log" 2>&1 ||
  { echo "package-install-test: packaging failed (see $work/logs/package.log)"; exit 1; }

. /etc/os-release
base=$work/base
if [ ! -x "$base/bin/bash" ]; then
  command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap >/dev/null; }
  mirror=$(grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' |
    grep -E '/debian/?$' | head -n 1 || true)
  [ -n "$mirror" ] || mirror=$(grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | head -n 1)
  rm -rf "$base"
  debootstrap --variant=minbase "$VERSION_CODENAME" "$base" "$mirror" >"$work/logs/debootstrap.log" 2>&1 ||
    { echo "package-install-test: debootstrap failed (see $work/logs/debootstrap.log)"; exit 1; }
  rm -f "$base/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/*.sources "$base/etc/apt/sources.list.d/" 2>/dev/null || cp /etc/apt/sources.list "$base/etc/apt/"
fi

root=$work/root
rm -rf "$root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cleanup() {
  for m in dev/pts sys proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  grep -q " $root/" /proc/mounts || rm -rf "$root"
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/root/debs" "$root/root/host"
cp "$work"/packages/*.deb "$root/root/debs/"
cp -r tests/install-host/host.cpp tests/install-host/host-project "$root/root/host/"

inside() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin QT_QPA_PLATFORM=offscreen \
  DEBIAN_FRONTEND=noninteractive /bin/bash -ec "$1"; }
inside '
  cd /root/debs
  apt-get update -qq
  apt-get install -y -qq ./libtarnex0_*.deb ./libtarnex-dev_*.deb
  apt-get install -y -qq ./libtarnex0-dbgsym_*.deb
  dpkg -s libtarnex0 libtarnex-dev libtarnex0-dbgsym | grep -E "^(Package|Status|Version):"
  for p in libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc tdsodbc; do dpkg -s $p | grep -q "ok installed" && echo "$p installed"; done
  apt-get install -y -qq --no-install-recommends cmake g++ make pkg-config
' >"$work/logs/install.log" 2>&1 || { echo "package-install-test: install failed (see $work/logs/install.log)"; exit 1; }
inside '
  cd /root/host
  cmake -S host-project -B cmake-host >/dev/null
  cmake --build cmake-host >/dev/null
  cmake-host/installed-host --auto-cancel all
  mkdir -p /tmp/today-cmake && cmake-host/installed-host today /tmp/today-cmake
  c++ -std=c++17 -fPIC host.cpp $(pkg-config --cflags --libs tarnex) -o pc-host
  ./pc-host --auto-cancel all
  mkdir -p /tmp/today-pc && ./pc-host today /tmp/today-pc
' >"$work/logs/host.log" 2>&1 || { echo "package-install-test: the host failed (see $work/logs/host.log)"; exit 1; }
grep -E "installed|Version" "$work/logs/install.log" | sort -u
grep -E "^(showComplex YWRZ|showComplexEx|today)" "$work/logs/host.log"
echo "package-install-test: the packages install on a fresh $PRETTY_NAME and a host builds and runs against them"
