#!/usr/bin/env bash
# Runs a command in a network namespace of its own whose only device is the loopback device: 127.0.0.0/8 and
# ::1 work as usual, any other address fails at once ("Network is unreachable"), so nothing the command starts
# can reach another host. The command finds TARNEX_NETWORK=loopback-only in its environment.
#   bash scripts/loopback-only.sh ctest --test-dir build-test
# As root the namespace comes from unshare --net. Any other user gets it through a user namespace: mapped to
# root only long enough to bring the loopback device up, then back to the caller's own user and group, so the
# command runs as the same user as outside. Where neither is permitted the command runs on the host's network
# with a warning and TARNEX_NETWORK=host, or not at all when TARNEX_REQUIRE_LOOPBACK_ONLY=1.
set -euo pipefail

case "${1:-}" in
--inside) # in the new namespace, as root (of the host or of the user namespace)
  shift
  ip link set lo up
  export TARNEX_NETWORK=loopback-only
  if [ "$1" = --as ]; then
    uid=$2 gid=$3
    shift 3
    exec unshare --map-user="$uid" --map-group="$gid" -- "$@"
  fi
  exec "$@"
  ;;
esac

self=$(readlink -f "$0")
if ! command -v ip >/dev/null; then
  echo "loopback-only: the command ip is missing (package iproute2, see scripts/setup.sh)" >&2
  exit 1
fi
if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
  exec unshare --net -- bash "$self" --inside "$@"
fi
if unshare --map-root-user --net -- bash -c 'ip link set lo up && unshare --map-user=1 --map-group=1 true' \
  2>/dev/null; then
  exec unshare --map-root-user --net -- bash "$self" --inside --as "$(id -u)" "$(id -g)" "$@"
fi
echo "loopback-only: WARNING: no network namespace may be made here (unshare --net needs root, and user" \
  "namespaces are not permitted); running on the host's network: nothing stops a test reaching another host" >&2
if [ "${TARNEX_REQUIRE_LOOPBACK_ONLY:-0}" = 1 ]; then
  exit 1
fi
export TARNEX_NETWORK=host
exec "$@"
