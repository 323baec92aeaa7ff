#!/usr/bin/env bash
# Builds the two programs and the administration tool (the tests are built by test.sh, the
# benchmarks by bench.sh), creates the demo company database when it is missing, starts the
# application server in the background and the client Brisken in the foreground, which
# opens at its login dialog. Closing the client stops the server. Both use port $TARN_PORT
# (default 2110: ports below 1024, such as the server's own default 211, need root). The
# server listens on 127.0.0.1 only, since the demo's passwords are known to everyone:
# TARN_LISTEN=0.0.0.0 (or one address of this computer) opens it to the network.
# TARN_HOME: the folder of the demo database and the server's log (default
# ~/.local/share/tarn/demo). TARN_LOG=debug shows every diagnostic of the programs.
# Without a desktop (no DISPLAY, no WAYLAND_DISPLAY) the client runs on a virtual display
# (xvfb-run), where nobody sees it; a DISPLAY that does not answer stops it before the build.
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

# Whether the X server DISPLAY names answers: xdpyinfo when installed (it also tries the
# authorisation), else a connection to its socket ("[host]:n[.screen]").
DisplayAnswers() {
  if command -v xdpyinfo >/dev/null; then
    xdpyinfo >/dev/null 2>&1
    return
  fi
  local host=${DISPLAY%:*} n=${DISPLAY##*:}
  n=${n%%.*}
  [[ $n =~ ^[0-9]+$ ]] || return 1
  case $host in
    /*) return 0 ;; # a launcher's socket path
    '' | unix) [ -S "/tmp/.X11-unix/X$n" ] ;;
    *) host=${host#[}
       timeout 3 bash -c 'exec 3<>"/dev/tcp/$1/$2"' _ "${host%]}" "$((6000 + n))" 2>/dev/null ;;
  esac
}

# Checked before the build: Qt would end the client with an abort on a display that is gone.
if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && ! DisplayAnswers; then
  echo "run: the display DISPLAY=$DISPLAY does not answer (no X server there, perhaps left from a desktop or" \
       "ssh session that has ended)." >&2
  echo "run: log in again on the desktop or with ssh -X, or 'unset DISPLAY' to run the client on a virtual" \
       "display where nobody sees it (scripts/screenshots.sh renders every screen as a picture)." >&2
  exit 1
fi

# The client, the server and the administration tool; the helper programs they start (the
# update sender and receiver) come with them.
echo "run: checking the Debian packages, then building brisken, tarn_appserver and tarn_admin"
bash scripts/build.sh brisken tarn_appserver tarn_admin
BUILD_DIR=$(realpath "${TARN_BUILD_DIR:-build}")
ADMIN=$BUILD_DIR/apps/tarn_admin/tarn_admin
SERVER=$BUILD_DIR/apps/tarn_appserver/tarn_appserver
CLIENT=$BUILD_DIR/apps/brisken/brisken

TARN_HOME=${TARN_HOME:-$HOME/.local/share/tarn/demo}
mkdir -p "$TARN_HOME"
DB=$TARN_HOME/Tarn_Erp_01.db
PORT=${TARN_PORT:-2110}
LISTEN=${TARN_LISTEN:-127.0.0.1}

if [ ! -f "$DB" ]; then
  if [ -x "$ADMIN" ]; then
    echo "run: creating the demo company database $DB"
    "$ADMIN" create-demo "$DB"
  else
    echo "run: $ADMIN is not built; no demo database created" >&2
  fi
fi

server_pid=
StopServer() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap StopServer EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -x "$SERVER" ]; then
  log=$TARN_HOME/tarn_appserver.log
  echo "run: starting the application server on $LISTEN port $PORT"
  # The server appends to its log and sets a full one aside (tarn_appserver.log.1 ...).
  "$SERVER" --headless --db "$DB" --port "$PORT" --listen "$LISTEN" --log "$log" >/dev/null 2>&1 &
  server_pid=$!
  sleep 1
  if ! kill -0 "$server_pid" 2>/dev/null; then
    tail -n 20 "$log" >&2
    echo "run: the application server stopped at once (log: $log)" >&2
    exit 1
  fi
  echo "run: application server running (pid $server_pid, log: $log)"
else
  echo "run: $SERVER is not built; running without the application server" >&2
fi

if [ -x "$CLIENT" ]; then
  wrap=()
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    echo "run: no desktop here (DISPLAY is not set): the client runs on a virtual display (xvfb-run), where" \
         "nobody sees it; Ctrl+C ends it. To see it, run this on the computer's desktop or over ssh -X;" \
         "scripts/screenshots.sh renders every screen as a picture."
    wrap=(xvfb-run -a -s "-screen 0 1366x768x24")
  fi
  echo "run: starting the client Brisken; it opens at the login dialog"
  # The login goes through the server; without it, the direct login opens $DB.
  "${wrap[@]}" "$CLIENT" --server "127.0.0.1:$PORT" --db "$DB"
elif [ -n "$server_pid" ]; then
  echo "run: $CLIENT is not built; the application server runs until Ctrl+C" >&2
  wait "$server_pid"
else
  echo "run: $CLIENT is not built; nothing to run" >&2
fi
