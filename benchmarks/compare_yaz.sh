#!/bin/bash
# Times our record reader against yaz-marcdump on one UTF-8 MARC exchange file: warm cache, best of
# three wall-clock runs each, then the ratio (ours / yaz; at most 1.5 is the bar, 1.0 the goal).
#
#   benchmarks/compare_yaz.sh FILE
#
# MARC_PARSE_BENCH names our program (default: build/benchmarks/marc_parse_bench of this checkout).
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 FILE" >&2
  exit 2
fi
file=$1
root=$(cd "$(dirname "$0")/.." && pwd)
ours=${MARC_PARSE_BENCH:-$root/build/benchmarks/marc_parse_bench}
for tool in "$ours" "$(command -v yaz-marcdump || true)"; do
  if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "missing program: ${tool:-yaz-marcdump} (build the benchmarks; install yaz)" >&2
    exit 1
  fi
done

cat "$file" > /dev/null # warm the page cache

best_of_three() {
  local best=""
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

ns_ours=$(best_of_three "$ours" "$file" --utf8)
ns_yaz=$(best_of_three yaz-marcdump -i marc -o line "$file")
records=$("$ours" "$file" --utf8 | head -n1 | cut -d' ' -f1)

awk -v o="$ns_ours" -v y="$ns_yaz" -v r="$records" 'BEGIN {
  printf "records:             %d\n", r
  printf "marc_parse_bench:    %.3f s\n", o / 1e9
  printf "yaz-marcdump:        %.3f s\n", y / 1e9
  printf "ratio (ours / yaz):  %.2f\n", o / y
}'
