#!/usr/bin/env bash
# Builds every benchmark of bench/, starts a private PostgreSQL server (as test.sh does) and
# runs each benchmark on SQLite and on PostgreSQL; a benchmark that uses no database runs
# once. Then prints, per benchmark, its figures on each database and the ratio PostgreSQL /
# SQLite. Extra arguments go to every benchmark program (e.g. --benchmark_filter=threads:1).
# Exits non-zero when a benchmark program failed (its own checks, such as duplicate keys).
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

bash scripts/build.sh benchmarks
BUILD_DIR=$(realpath "${TARN_BUILD_DIR:-build}")

# The benchmark programs: what the target "benchmarks" depends on.
mapfile -t programs < <(ninja -C "$BUILD_DIR" -t query benchmarks \
                        | sed -n 's/^ *\(bench\/bench_[A-Za-z0-9_]*\)$/\1/p' | sort -u)
if [ ${#programs[@]} -eq 0 ]; then
  echo "bench: no benchmark programs (is libbenchmark-dev installed?)" >&2
  exit 1
fi

source scripts/private-pg.bash
PrivatePgStart bench

# The benchmarks' own figures, without the programs' informational log lines; widgets are
# drawn offscreen, as in the tests.
export QT_LOGGING_RULES=${QT_LOGGING_RULES:-"*.info=false"}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
results=$BUILD_DIR/bench-results
mkdir -p "$results"
failed=()
# Runs one program on one database; the console shows Google Benchmark's own table, the
# JSON file keeps the figures for the summary.
RunOne() {
  local program=$1 database=$2 name
  name=$(basename "$program")
  echo
  echo "bench: $name on $database"
  rm -f "$results/$name.$database.json"
  if ! TARN_TEST_DB=$database "$BUILD_DIR/$program" --benchmark_out="$results/$name.$database.json" \
       --benchmark_out_format=json "${BENCH_ARGS[@]}"; then
    failed+=("$name ($database)")
  fi
}
# A complete result file (a run that broke off, or ran no benchmark, leaves none).
Complete() { [ -s "$1" ] && jq -e '.benchmarks' "$1" >/dev/null 2>&1; }
# A program that opens a database names it in its context (see bench/BenchDatabase.h).
UsesDatabase() { Complete "$1" && jq -e '.context | has("database")' "$1" >/dev/null 2>&1; }

BENCH_ARGS=("$@")
for program in "${programs[@]}"; do
  RunOne "$program" sqlite
  if UsesDatabase "$results/$(basename "$program").sqlite.json"; then
    RunOne "$program" pg
  fi
done

# One row per figure: the time of each run and every counter the benchmark reports.
Figures() {
  jq -r --arg db "$2" '
    .benchmarks[] | select(.run_type == "iteration" or .run_type == "aggregate") | . as $b
    | ([{key: ("time_" + (.time_unit // "ns")), value: .real_time}]
       + [to_entries[] | select((.value | type) == "number")
          | select(.key | IN("family_index", "per_family_instance_index", "repetitions",
                             "repetition_index", "threads", "iterations", "real_time",
                             "cpu_time") | not)])
    | .[] | [$b.name, .key, $db, (.value | tostring)] | @tsv' "$1" 2>/dev/null || true
}

echo
echo "bench: summary (figures per database; ratio = PostgreSQL / SQLite)"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  echo
  single=0
  if ! Complete "$results/$name.sqlite.json"; then
    echo "$name (no figures on SQLite)"
  elif ! UsesDatabase "$results/$name.sqlite.json"; then
    echo "$name (uses no database: one run)"
    single=1
  elif ! Complete "$results/$name.pg.json"; then
    echo "$name (no figures on PostgreSQL)"
  else
    echo "$name"
  fi
  {
    for database in sqlite pg; do
      file=$results/$name.$database.json
      if Complete "$file"; then Figures "$file" "$database"; fi
    done
  } | awk -F'\t' -v single="$single" '
    { key = $1 "\t" $2; if (!(key in seen)) { seen[key] = 1; order[++n] = key } value[key, $3] = $4
      if (length($1) > width) width = length($1) }
    END {
      if (n == 0) { print "  no figures"; exit }
      format = "  %-" width "s  %-18s %14s %14s %8s\n"
      if (single) {
        format = "  %-" width "s  %-18s %14s\n"
        printf format, "benchmark", "figure", "value"
      } else {
        printf format, "benchmark", "figure", "SQLite", "PostgreSQL", "ratio"
      }
      for (i = 1; i <= n; i++) {
        split(order[i], k, "\t")
        if (single) { printf format, k[1], k[2], Fmt(value[order[i], "sqlite"]); continue }
        s = ((order[i], "sqlite") in value) ? value[order[i], "sqlite"] : ""
        p = ((order[i], "pg") in value) ? value[order[i], "pg"] : ""
        ratio = (s != "" && p != "" && s + 0 != 0) ? sprintf("%.2f", p / s) : "-"
        printf format, k[1], k[2], Fmt(s), Fmt(p), ratio
      }
    }
    function Fmt(v) { return v == "" ? "-" : sprintf("%.6g", v) }'
done

if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "bench: failed: ${failed[*]}" >&2
  exit 1
fi
