#!/usr/bin/env bash
# A private MariaDB server on loopback for the database tests.
#
#   mariadb-test-server.sh start <folder>   creates a fresh server in <folder> on a free port, adds a test
#                                           user with a generated password and writes <folder>/server.env
#   mariadb-test-server.sh stop <folder>    stops that server (the folder stays for inspection)
#   mariadb-test-server.sh restart <folder> starts the server of <folder> again after it was killed, on its
#                                           port, with its data and its test user
#
# server.env holds TARNEX_TEST_MARIADB_HOST, _PORT, _USER and _PASSWORD lines; the tests read it. The server
# listens on 127.0.0.1 only and keeps its socket in a private folder, so it never meets a system server.
set -euo pipefail

action=${1:?usage: $0 start|stop|restart <folder>}
folder=${2:?usage: $0 start|stop|restart <folder>}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
data=$folder/data
pidfile=$folder/mysqld.pid
log=$folder/mysqld.log
envfile=$folder/server.env
# A Unix socket path may not be longer than about 100 bytes; deep build folders get one under /tmp.
socket=$folder/mysqld.sock
if [ ${#socket} -gt 100 ]; then
  if [ -f "$folder/socket.path" ]; then
    socket=$(cat "$folder/socket.path")
  else
    socket=$(mktemp -d /tmp/tarnex-mariadb.XXXXXX)/mysqld.sock
    echo "$socket" >"$folder/socket.path"
  fi
fi

find_tool() {
  for t in "$@"; do
    if command -v "$t" >/dev/null 2>&1; then command -v "$t"; return 0; fi
    for d in /usr/sbin /usr/bin /usr/local/sbin /usr/local/bin; do
      if [ -x "$d/$t" ]; then echo "$d/$t"; return 0; fi
    done
  done
  return 1
}

stop_server() {
  if [ -f "$pidfile" ]; then
    local pid
    pid=$(cat "$pidfile")
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    fi
    rm -f "$pidfile"
  fi
  rm -f "$envfile"
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

case "$action" in
stop)
  stop_server
  exit 0
  ;;
start | restart) ;;
*)
  echo "usage: $0 start|stop|restart <folder>" >&2
  exit 2
  ;;
esac

mariadbd=$(find_tool mariadbd mysqld) || { echo "mariadb-test-server: mariadbd not found" >&2; exit 1; }
installdb=$(find_tool mariadb-install-db mysql_install_db) || { echo "mariadb-test-server: mariadb-install-db not found" >&2; exit 1; }
client=$(find_tool mariadb mysql) || { echo "mariadb-test-server: mariadb client not found" >&2; exit 1; }
osuser=$(id -un)
tmp="$folder/tmp"

# Starts the server on port $1 and waits until it answers; sets started to the port on success.
launch() {
  TMPDIR="$tmp" "$mariadbd" --no-defaults --user="$osuser" --datadir="$data" --tmpdir="$tmp" --socket="$socket" \
    --pid-file="$pidfile" \
    --port="$1" --bind-address=127.0.0.1 --skip-networking=0 --log-error="$log" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --skip-name-resolve \
    --max-connections=500 >/dev/null 2>&1 </dev/null &
  local server=$!
  for _ in $(seq 1 300); do
    if ! kill -0 "$server" 2>/dev/null; then break; fi
    if "$client" --no-defaults --socket="$socket" -u "$osuser" -e 'select 1' >/dev/null 2>&1; then
      started=$1
      return 0
    fi
    sleep 0.1
  done
  kill -TERM "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  return 1
}

if [ "$action" = restart ]; then
  port=$(sed -n 's/^TARNEX_TEST_MARIADB_PORT=//p' "$envfile" 2>/dev/null || true)
  [ -n "$port" ] || { echo "mariadb-test-server: no server in $folder to restart" >&2; exit 1; }
  # a killed server leaves its pid file behind; the port may take a moment to be free again
  rm -f "$pidfile"
  started=
  for _ in $(seq 1 50); do
    if launch "$port"; then break; fi
    sleep 0.1
  done
  if [ -z "$started" ]; then
    echo "mariadb-test-server: the server did not start again; its log:" >&2
    tail -n 30 "$log" >&2 || true
    exit 1
  fi
  echo "mariadb-test-server: listening again on 127.0.0.1:$started"
  exit 0
fi

stop_server
rm -rf "$data" "$folder/tmp"
# A temporary folder of its own: servers installed side by side by parallel tests share nothing in /tmp.
mkdir -p "$data" "$tmp"

TMPDIR="$tmp" "$installdb" --no-defaults --user="$osuser" --datadir="$data" --tmpdir="$tmp" \
  --auth-root-authentication-method=socket --skip-test-db >"$folder/install.log" 2>&1 ||
  { cat "$folder/install.log" >&2; exit 1; }

started=
for _ in $(seq 1 20); do
  port=$((20000 + RANDOM % 40000))
  if port_in_use "$port"; then continue; fi
  if launch "$port"; then break; fi
done
if [ -z "$started" ]; then
  echo "mariadb-test-server: the server did not start; its log:" >&2
  tail -n 30 "$log" >&2 || true
  exit 1
fi

user=tarnex_test
password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
"$client" --no-defaults --socket="$socket" -u "$osuser" <<SQL
CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER '$user'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'localhost';
SQL

umask 077
cat >"$envfile" <<ENV
TARNEX_TEST_MARIADB_HOST=127.0.0.1
TARNEX_TEST_MARIADB_PORT=$started
TARNEX_TEST_MARIADB_USER=$user
TARNEX_TEST_MARIADB_PASSWORD=$password
ENV
echo "mariadb-test-server: listening on 127.0.0.1:$started"
