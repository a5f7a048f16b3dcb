#!/usr/bin/env bash
# The demo generator next to another build of it (e.g. main's), in one run:
# both write the same database size alternately, several rounds, so that the
# load of a shared machine falls on both alike.
# Usage: bench/demo_db/compare.sh BASELINE_BIN_DIR [BIN_DIR (default build/bin)] [LABELS (1000000)] [ROUNDS (3)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
base=${1:?baseline bin folder with est03-demo-db}
bin=${2:-$root/build/bin}
labels=${3:-1000000}
rounds=${4:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "wall cpu" in seconds for one generation.
measure() {
  local start end cpu
  start=$(date +%s.%N)
  cpu=$( { TIMEFORMAT='%U %S'; time "$1/est03-demo-db" --out "$work/db" --labels "$labels" --seed 7 --today 2026-03-10 >/dev/null; } 2>&1 )
  end=$(date +%s.%N)
  rm -f "$work/db"
  awk -v s="$start" -v e="$end" -v c="$cpu" 'BEGIN { split(c, p, " "); printf "%.2f %.2f\n", e - s, p[1] + p[2] }'
}

printf '%-6s %-10s %10s %10s\n' round build wall_s cpu_s
for r in $(seq 1 "$rounds"); do
  for which in baseline new; do
    dir=$base; [ "$which" = new ] && dir=$bin
    read -r wall cpu < <(measure "$dir")
    printf '%-6s %-10s %10s %10s\n' "$r" "$which" "$wall" "$cpu"
    echo "$which $wall $cpu" >> "$work/all"
  done
done
awk '{ w[$1] += $2; c[$1] += $3; n[$1]++ }
     END { printf "mean       baseline %.2f s wall %.2f s CPU, new %.2f s wall %.2f s CPU -> new/baseline %.2f wall, %.2f CPU\n",
           w["baseline"]/n["baseline"], c["baseline"]/n["baseline"], w["new"]/n["new"], c["new"]/n["new"],
           w["new"]/w["baseline"], c["new"]/c["baseline"] }' "$work/all"
