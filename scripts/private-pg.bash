# Sourced by test.sh and bench.sh: a private PostgreSQL server (pg-test-server.sh) for the
# length of the script.
#
#   PrivatePgStart <name>   creates the scratch folder $scratch (/tmp/tarn-<name>.XXXXXX),
#                           starts the server in it on the first free port from 55432 and
#                           exports TARN_TEST_PG; the script ends when it cannot start
#   PrivatePgStop           stops the server and removes $scratch; also run at the exit

PrivatePgStart() {
  # A short path: the server's socket lives in its data directory.
  scratch=$(mktemp -d "/tmp/tarn-$1.XXXXXX")
  chmod 755 "$scratch"   # the server user (postgres, when we are root) must reach its data dir
  trap PrivatePgStop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  if ! TARN_TEST_PG=$(bash scripts/pg-test-server.sh start-free "$scratch/pg" 55432); then
    echo "$1: could not start the PostgreSQL test server" >&2
    exit 1
  fi
  export TARN_TEST_PG
  echo "$1: PostgreSQL test server at $TARN_TEST_PG"
}

PrivatePgStop() {
  [ -n "${scratch:-}" ] || return 0
  bash scripts/pg-test-server.sh stop "$scratch/pg" || true
  rm -rf "$scratch"
  scratch=
}
