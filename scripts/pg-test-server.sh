#!/usr/bin/env bash
# A private PostgreSQL server for the data tests, apart from the machine's own cluster.
#
#   pg-test-server.sh start <datadir> <port>   creates the cluster if needed, starts it on
#                                              127.0.0.1:<port>, prints the TARN_TEST_PG url
#   pg-test-server.sh start-free <datadir> [<first port>]
#                                              the same on the first free port from <first
#                                              port> (default 55432) up
#   pg-test-server.sh stop <datadir>           stops it (nothing to do when it is not running)
#
# The cluster trusts every local connection of the user `tarn` and runs without durability
# (fsync off): it holds nothing but test databases. PostgreSQL refuses to run as root, so
# under root the cluster belongs to the `postgres` system user.
set -euo pipefail

die() { echo "pg-test-server: $*" >&2; exit 1; }
usage() { die "usage: $0 start <datadir> <port> | start-free <datadir> [<first port>] | stop <datadir>"; }

PgBin() {
  local dir
  dir=$( (ls -d /usr/lib/postgresql/*/bin 2>/dev/null || true) | sort -V | tail -n 1)
  { [ -n "$dir" ] && [ -x "$dir/initdb" ]; } || die "no PostgreSQL server found under /usr/lib/postgresql (run scripts/setup.sh)"
  echo "$dir"
}

# The system user the server runs as when we are root.
ServerUser() {
  if getent passwd postgres >/dev/null; then
    echo postgres
  else
    getent passwd tarn-pg >/dev/null \
      || useradd --system --no-create-home --home-dir / --shell /usr/sbin/nologin tarn-pg
    echo tarn-pg
  fi
}

# Runs a command as the owner of the cluster; from / so that the server user never stands
# in a directory it may not read.
AsOwner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u "$RUN_USER" -- "$@")
  else
    (cd / && "$@")
  fi
}

Start() {
  local datadir=$1 port=$2 bin locale log
  { [[ $port =~ ^[0-9]+$ ]] && [ "$port" -gt 0 ] && [ "$port" -lt 65536 ]; } || die "bad port: $port"
  # The socket path (<datadir>/.s.PGSQL.<port>) must fit the kernel's 108 bytes.
  [ ${#datadir} -le 90 ] || die "data directory path too long for a socket: $datadir"
  bin=$(PgBin)

  mkdir -p "$datadir"
  if [ "$(id -u)" -eq 0 ]; then
    RUN_USER=$(ServerUser)
    [ -f "$datadir/PG_VERSION" ] || chown "$RUN_USER": "$datadir"
    chmod 700 "$datadir"
    AsOwner test -r "$datadir" -a -w "$datadir" -a -x "$datadir" \
      || die "user $RUN_USER cannot reach $datadir (a parent directory is closed to it)"
  fi

  if [ ! -f "$datadir/PG_VERSION" ]; then
    [ -z "$(ls -A "$datadir")" ] || die "$datadir is neither empty nor a PostgreSQL cluster"
    locale=C
    locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$' && locale=C.UTF-8
    log=$(mktemp)
    if ! AsOwner env LC_ALL=C "$bin/initdb" -D "$datadir" --auth=trust -U tarn --encoding=UTF8 \
         --locale="$locale" --no-sync >"$log" 2>&1; then
      cat "$log" >&2; rm -f "$log"
      die "initdb failed"
    fi
    rm -f "$log"
    AsOwner tee -a "$datadir/postgresql.conf" >/dev/null <<EOF

# Private test server of the project
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$datadir'
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
  fi

  if AsOwner "$bin/pg_ctl" -D "$datadir" status >/dev/null 2>&1; then
    # Already running (start is idempotent); it must be the server of this port.
    [ "$(sed -n 4p "$datadir/postmaster.pid")" = "$port" ] || die "$datadir already runs on another port"
  elif ! AsOwner "$bin/pg_ctl" -D "$datadir" -l "$datadir/server.log" -o "-p $port" -w -t 60 -s start \
       >/dev/null 2>&1; then
    tail -n 20 "$datadir/server.log" >&2 2>/dev/null || true
    die "server did not start on port $port"
  fi

  local i
  for i in $(seq 1 60); do
    "$bin/pg_isready" -q -h 127.0.0.1 -p "$port" -U tarn -d postgres && break
    [ "$i" -eq 60 ] && die "server on port $port does not accept connections"
    sleep 0.5
  done
  echo "postgresql://tarn@127.0.0.1:$port/postgres"
}

Stop() {
  local datadir=$1 bin
  [ -f "$datadir/PG_VERSION" ] || return 0
  [ -f "$datadir/postmaster.pid" ] || return 0
  bin=$(PgBin)
  if [ "$(id -u)" -eq 0 ]; then
    RUN_USER=$(stat -c %U "$datadir")
  fi
  AsOwner "$bin/pg_ctl" -D "$datadir" status >/dev/null 2>&1 || return 0
  AsOwner "$bin/pg_ctl" -D "$datadir" -m fast -w -t 60 -s stop >/dev/null \
    || AsOwner "$bin/pg_ctl" -D "$datadir" -m immediate -w -s stop >/dev/null \
    || die "could not stop the server of $datadir"
}

PortTaken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Another run may take a port between the probe and the server's start, so a failed start
# moves on to the next port; each try runs this script anew, with its own exit on failure.
StartFree() {
  local datadir=$1 port=$2 err url i
  [[ $port =~ ^[0-9]+$ ]] || die "bad port: $port"
  err=$(mktemp)
  for i in $(seq 1 20); do
    while PortTaken "$port"; do port=$((port + 1)); done
    if url=$(bash "${BASH_SOURCE[0]}" start "$datadir" "$port" 2>"$err"); then
      rm -f "$err"
      echo "$url"
      return 0
    fi
    bash "${BASH_SOURCE[0]}" stop "$datadir" 2>/dev/null || true
    rm -rf "$datadir"
    port=$((port + 1))
  done
  cat "$err" >&2
  rm -f "$err"
  die "no server started on the ports tried"
}

case "${1:-}" in
  start) [ $# -eq 3 ] || usage; Start "$(realpath -m "$2")" "$3" ;;
  start-free) { [ $# -eq 2 ] || [ $# -eq 3 ]; } || usage; StartFree "$(realpath -m "$2")" "${3:-55432}" ;;
  stop)  [ $# -eq 2 ] || usage; Stop "$(realpath -m "$2")" ;;
  *) usage ;;
esac
