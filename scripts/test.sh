#!/usr/bin/env bash
# Builds the programs and the tests, starts a private PostgreSQL server, and runs every
# test: the data tests on SQLite and on PostgreSQL. Extra arguments go to ctest (e.g.
# -R sales). Exits with ctest's status.
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

bash scripts/build.sh
BUILD_DIR=${TARN_BUILD_DIR:-build}

source scripts/private-pg.bash
PrivatePgStart test
# The test programs share their template databases for this run (on this server, which goes
# at the end with the folder): each set of schema steps is installed once, not once per program.
export TARN_TEST_TEMPLATES="$scratch/templates"

# A hung test must not use up CI's time: each test gets at most 15 minutes unless it says
# otherwise. One test more than there are cores: a few tests wait on timeouts of their own
# (the server's login time, a refused connection's retries), and another test uses that core.
set +e
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error --timeout 900 \
      -j"$(( $(nproc) + 1 ))" "$@" 2>&1 | tee "$scratch/ctest.log"
status=${PIPESTATUS[0]}
set -e

summary=$(grep -E '^[0-9]+% tests passed' "$scratch/ctest.log" | tail -n 1 || true)
PrivatePgStop
if [ -n "$summary" ]; then echo "$summary"; fi
exit "$status"
