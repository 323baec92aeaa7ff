#!/usr/bin/env bash
# Installs what is missing, configures (once) and builds.
#   build.sh                 the programs and the tests (not the benchmarks)
#   build.sh <target>...     those ninja targets only (e.g. brisken, benchmarks)
# Build directory: $TARN_BUILD_DIR, default build/ at the top of the repository. The shape
# CI builds unless TARN_DEV_BUILD=ON (below). Prints a line per stage and ninja's [n/m]
# progress.
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

bash scripts/setup.sh

BUILD_DIR=${TARN_BUILD_DIR:-build}
# The shape of the build (cmake/Tarn.cmake, docs/build.md): the CI shape (no debug
# information, warnings are errors), which CI builds and proves, unless TARN_DEV_BUILD=ON asks
# for the developers' shape (full debug information). Both compile each source on its own. A directory keeps the shape it was configured with unless a shape is asked
# for (TARN_DEV_BUILD=ON or OFF, CI=true).
asked=
case "${TARN_DEV_BUILD:-}" in
  ON) asked=OFF ;;
  OFF) asked=ON ;;
  "") ;;
  *) echo "build: TARN_DEV_BUILD is ON or OFF" >&2; exit 2 ;;
esac
if [ -z "$asked" ] && { [ "${CI:-}" = true ] || [ "${TARN_CI_BUILD:-}" = ON ]; }; then asked=ON; fi
configured=$(sed -n 's/^TARN_CI_BUILD:BOOL=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
CI_BUILD=${asked:-${configured:-ON}}
if [ -f "$BUILD_DIR/build.ninja" ] && [ -n "$configured" ] && [ "$configured" != "$CI_BUILD" ]; then
  echo "build: switching $BUILD_DIR to the $([ "$CI_BUILD" = ON ] && echo CI || echo "developers'") shape" \
       "(every source is compiled again, or taken from the compiler cache)"
  if ! out=$(cmake -S . -B "$BUILD_DIR" -DTARN_CI_BUILD=$CI_BUILD 2>&1); then
    echo "$out" >&2
    echo "build: configuring failed" >&2
    exit 1
  fi
fi
# The resource compiler writes each file's modification time into its output; one fixed
# time makes that output the same in every clone, so that ccache has it compiled already.
export QT_RCC_SOURCE_DATE_OVERRIDE=${QT_RCC_SOURCE_DATE_OVERRIDE:-1}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] \
     && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$BUILD_DIR/CMakeCache.txt"; then
    echo "build: $BUILD_DIR was configured with another generator; remove it or set TARN_BUILD_DIR" >&2
    exit 1
  fi
  echo "build: configuring $BUILD_DIR (CMake, Ninja, RelWithDebInfo, the $([ "$CI_BUILD" = ON ] && echo CI || echo "developers'") shape)"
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
