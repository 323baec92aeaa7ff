#!/usr/bin/env bash
# Builds, starts a private PostgreSQL server, and runs every test: the data tests on SQLite
# and on PostgreSQL. Extra arguments go to ctest (e.g. -R sales). Exits with ctest's status.
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

bash scripts/build.sh
BUILD_DIR=${TARN_BUILD_DIR:-build}

# A short path: the server's socket lives in its data directory.
tmp=$(mktemp -d /tmp/tarn-test.XXXXXX)
chmod 755 "$tmp"   # the server user (postgres, when we are root) must reach its data dir
pgdata=$tmp/pg
Cleanup() {
  bash scripts/pg-test-server.sh stop "$pgdata" || true
  rm -rf "$tmp"
}
trap Cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The first free port from 55432 up; another run may take a port between the probe and the
# server's start, so a failed start moves on to the next one.
PortTaken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=55432
url=
for _ in $(seq 1 20); do
  while PortTaken "$port"; do port=$((port + 1)); done
  if url=$(bash scripts/pg-test-server.sh start "$pgdata" "$port" 2>"$tmp/pg-start.err"); then
    break
  fi
  bash scripts/pg-test-server.sh stop "$pgdata" 2>/dev/null || true
  rm -rf "$pgdata"
  url=
  port=$((port + 1))
done
if [ -z "$url" ]; then
  cat "$tmp/pg-start.err" >&2
  echo "test: could not start the PostgreSQL test server" >&2
  exit 1
fi
export TARN_TEST_PG=$url
echo "test: PostgreSQL test server at $TARN_TEST_PG"

# A hung test must not use up CI's time: each test gets at most 15 minutes unless it says
# otherwise.
set +e
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error --timeout 900 \
      -j"$(nproc)" "$@" 2>&1 | tee "$tmp/ctest.log"
status=${PIPESTATUS[0]}
set -e

summary=$(grep -E '^[0-9]+% tests passed' "$tmp/ctest.log" | tail -n 1 || true)
Cleanup
trap - EXIT
if [ -n "$summary" ]; then echo "$summary"; fi
exit "$status"
