#!/usr/bin/env bash
# What a cold build costs: builds the programs and the tests into a scratch folder with the
# compiler cache disabled, then prints wall, user and system time, the number of steps, the
# processor time by kind of step and the ten slowest steps (from ninja's log).
#
#   build-cost.sh [--against REV [--side-by-side]] [--mode ci|dev] [--jobs N]
#     --against REV   also builds commit REV the same way, one after the other in this run,
#                     and prints both (REV first), so that the two are measured side by side
#     --side-by-side  builds REV and the work tree at the same time, each on half the jobs,
#                     so that both share whatever else the machine is doing
#     --mode ci       the build CI makes and scripts/build.sh makes by default (no debug
#                     information, a warning is an error); dev is the developers' build (TARN_DEV_BUILD=ON).
#                     Default: ci.
#     --jobs N        parallel steps (default: the number of cores)
# The scratch folders lie under $TMPDIR (or /tmp) and are removed at the end; the work tree
# is built as it stands, uncommitted changes included.
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

against="" mode=ci jobs=$(nproc) side=0
while [ $# -gt 0 ]; do
  case "$1" in
    --against) against=$2; shift 2 ;;
    --mode) mode=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --side-by-side) side=1; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build-cost: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$mode" in ci|dev) ;; *) echo "build-cost: --mode is ci or dev" >&2; exit 2 ;; esac

bash scripts/setup.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarn-build-cost.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Copies a tree (a commit, or the work tree with its changes) into $scratch/<name>/src.
Checkout() {
  local name=$1 rev=$2 dest=$scratch/$1/src
  mkdir -p "$dest"
  if [ "$rev" = WORKTREE ]; then
    # Files deleted in the work tree are still listed by git; tar passes over them.
    git ls-files -z --cached --others --exclude-standard \
      | tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$dest"
  else
    git archive "$rev" | tar -xf - -C "$dest"
  fi
}

# Builds one tree cold and prints its figures.
Measure() {
  local name=$1 rev=$2 dir=$scratch/$1
  Checkout "$name" "$rev"
  local env=(CCACHE_DISABLE=1 QT_RCC_SOURCE_DATE_OVERRIDE=1)
  [ "$mode" = ci ] && env+=(CI=true)
  echo "build-cost: $name ($rev, mode $mode): configuring"
  env "${env[@]}" cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTARN_CI_BUILD=$([ "$mode" = ci ] && echo ON || echo OFF) \
      >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
  echo "build-cost: $name: building on $jobs cores"
  local t0 t1
  t0=$(date +%s.%N)
  # The shell's times of its waited-for children cover ninja and every compiler and linker.
  times >"$dir/times.before"
  env "${env[@]}" ninja -C "$dir/build" -j"$jobs" >"$dir/build.log" 2>&1 \
    || { tail -n 50 "$dir/build.log" >&2; echo "build-cost: $name: build failed" >&2; exit 1; }
  times >"$dir/times.after"
  t1=$(date +%s.%N)
  Report "$name" "$rev" "$dir" "$t0" "$t1" "$(ChildTimes "$dir/times.before")" \
         "$(ChildTimes "$dir/times.after")"
}

# User and system seconds of this shell's finished children, from the output of `times`
# (taken in this shell itself: a subshell has children of its own).
ChildTimes() {
  tail -n 1 "$1" | awk '{ for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]);
                        printf "%.1f ", p[1] * 60 + p[2] } }'
}

Report() {
  local name=$1 rev=$2 dir=$3 t0=$4 t1=$5 before=$6 after=$7
  read -r u0 s0 <<<"$before"
  read -r u1 s1 <<<"$after"
  local log=$dir/build/.ninja_log
  {
    printf '%s (%s, mode %s, %s jobs)\n' "$name" "$rev" "$mode" "$jobs"
    awk -v t0="$t0" -v t1="$t1" -v u0="$u0" -v u1="$u1" -v s0="$s0" -v s1="$s1" \
      'BEGIN { u = u1 - u0; s = s1 - s0; printf "  wall %.1f min, user %.1f min, system %.1f min, user+system %.1f min\n",
               (t1 - t0) / 60, u / 60, s / 60, (u + s) / 60 }'
    # ninja's log: start and end in ms, mtime, output, hash; one line per step of this build.
    awk -F'\t' 'NR > 1 {
        d = ($2 - $1) / 1000; n++
        if ($4 ~ /\.gch$|\.pch$/) k = "precompiled headers"
        else if ($4 ~ /\.o$/ && $4 ~ /^tests\//) k = "compiling tests"
        else if ($4 ~ /\.o$/) k = "compiling programs and libraries"
        else if ($4 ~ /\.a$/) k = "static libraries"
        else if ($4 ~ /(autogen|qrc_|_schema)/) k = "generated code"
        else k = "linking programs"
        t[k] += d
      } END {
        printf "  steps %d; step-minutes by kind:", n
        for (k in t) printf " %s %.1f;", k, t[k] / 60
        printf "\n"
      }' "$log"
    echo "  ten slowest steps (seconds):"
    awk -F'\t' 'NR > 1 { printf "%9.1f  %s\n", ($2 - $1) / 1000, $4 }' "$log" | sort -rn | head -n 10
  } | tee -a "$scratch/report.txt"
}

if [ -n "$against" ] && [ "$side" = 1 ]; then
  jobs=$(( (jobs + 1) / 2 ))
  rev=$(git rev-parse --short "$against")
  ( Measure before "$rev" >"$scratch/before.out" 2>&1 ) & pid=$!
  Measure after WORKTREE
  wait "$pid" || { cat "$scratch/before.out" >&2; exit 1; }
  cat "$scratch/before.out"
else
  [ -n "$against" ] && Measure before "$(git rev-parse --short "$against")"
  Measure after WORKTREE
fi
echo
echo "build-cost: summary"
cat "$scratch/report.txt"
