#!/usr/bin/env bash
# Installs what is missing, configures (once) and builds.
#   build.sh                 the programs and the tests (not the benchmarks)
#   build.sh <target>...     those ninja targets only (e.g. brisken, benchmarks)
# Build directory: $TARN_BUILD_DIR, default build/ at the top of the repository. Prints a
# line per stage and ninja's [n/m] progress.
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

bash scripts/setup.sh

BUILD_DIR=${TARN_BUILD_DIR:-build}
# CI builds in unity batches without debug information (cmake/Tarn.cmake); so does
# TARN_CI_BUILD=ON. The shape is chosen when the build directory is configured.
CI_BUILD=OFF
if [ "${CI:-}" = true ] || [ "${TARN_CI_BUILD:-}" = ON ]; then CI_BUILD=ON; fi
# The resource compiler writes each file's modification time into its output; one fixed
# time makes that output the same in every clone, so that ccache has it compiled already.
export QT_RCC_SOURCE_DATE_OVERRIDE=${QT_RCC_SOURCE_DATE_OVERRIDE:-1}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] \
     && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$BUILD_DIR/CMakeCache.txt"; then
    echo "build: $BUILD_DIR was configured with another generator; remove it or set TARN_BUILD_DIR" >&2
    exit 1
  fi
  echo "build: configuring $BUILD_DIR (CMake, Ninja, RelWithDebInfo)"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # CMake's own progress lines ("-- ...") show that configuring moves; its whole output is
  # shown when it fails or warns.
  if ! cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DTARN_CI_BUILD=$CI_BUILD 2>&1 | tee "$log" \
       | { grep --line-buffered '^-- ' || true; } | sed -u 's/^/build:   /'; then
    cat "$log" >&2
    echo "build: configuring failed" >&2
    exit 1
  fi
  if grep -q 'CMake Warning' "$log"; then cat "$log" >&2; fi
fi

# ninja prints a line [n/m] per step (on a terminal, one line that keeps changing); it reruns
# cmake by itself when a CMakeLists.txt changed.
if [ $# -eq 0 ]; then
  echo "build: building the programs and the tests on $(nproc) cores"
else
  echo "build: building $# targets on $(nproc) cores: $*"
fi
# The compiler cache's hits and misses of this build, from its counters before and after.
CacheCounts() {
  command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ] || return 0
  ccache --print-stats 2>/dev/null \
    | awk '$1 ~ /^(direct_cache_hit|preprocessed_cache_hit)$/ { h += $2 } $1 == "cache_miss" { m = $2 }
           END { print h + 0, m + 0 }'
}
before=$(CacheCounts)
cmake --build "$BUILD_DIR" -j"$(nproc)" ${1+--target "$@"}
after=$(CacheCounts)
if [ -n "$before" ] && [ -n "$after" ]; then
  read -r h0 m0 <<<"$before"
  read -r h1 m1 <<<"$after"
  hits=$((h1 - h0)) misses=$((m1 - m0))
  if [ $((hits + misses)) -gt 0 ]; then
    echo "build: compiler cache: $hits hits, $misses misses ($((100 * hits / (hits + misses)))% hit rate)"
  fi
fi
