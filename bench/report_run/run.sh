#!/usr/bin/env bash
# Times est03-report to PDF for breaks 0, 4 and 14 in both layouts on generated
# demo databases, with pages and peak memory (GNU time's maximum resident size).
# Usage: bench/report_run/run.sh [BUILD_DIR] [LABELS...]   (default: build, 10000 100000)
# Target: the 100,000-label "Analítico" report of break 0 under 60 s and 1 GiB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v /usr/bin/time >/dev/null || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }
printf '%-8s %-6s %-10s %8s %6s %10s\n' labels break layout seconds pages peak_MiB
for n in "${sizes[@]}"; do
  db=$work/demo-$n.db
  "$bin/est03-demo-db" --out "$db" --labels "$n" --seed 1 >/dev/null
  for q in 0 4 14; do
    for layout in sintetico analitico; do
      pdf=$work/r.pdf
      /usr/bin/time -f '%e %M' -o "$work/t" "$bin/est03-report" --db "$db" --quebra "$q" --layout "$layout" --pdf "$pdf" \
        >/dev/null 2>"$work/err" || { echo "break $q $layout failed: $(tail -1 "$work/err")"; continue; }
      read -r secs kib < "$work/t"
      pages=$(pdfinfo "$pdf" | awk '/^Pages:/{print $2}')
      printf '%-8s %-6s %-10s %8s %6s %10d\n' "$n" "$q" "$layout" "$secs" "$pages" $((kib / 1024))
    done
  done
done
