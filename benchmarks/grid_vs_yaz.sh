#!/bin/bash
# Loading a MARC file into the list window's grid against yaz-marcdump reading the same file, in
# one run: yaz-marcdump -o line FILE, then bench_listwindow_grid (page 1's file load of a shown
# offscreen window: the file read, parsed and filled into 100,000 rows, twice), both on a warm page
# cache; prints the times and the ratios (ours / yaz; goal 2, bar 3).
#
#   benchmarks/grid_vs_yaz.sh [FILE]
#
# Without FILE, 100,000 UTF-8 records with Hangul are made by make_marc_file.py. BENCH names our
# program (default: build/benchmarks/bench_listwindow_grid of this checkout).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
ours=${BENCH:-$root/build/benchmarks/bench_listwindow_grid}
if [ ! -x "$ours" ]; then
  echo "missing program: $ours (build the benchmarks)" >&2
  exit 1
fi
if ! command -v yaz-marcdump > /dev/null; then
  echo "missing program: yaz-marcdump (install yaz)" >&2
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ $# -ge 1 ]; then
  file=$1
else
  file=$tmp/records.mrc
  /usr/bin/python3 "$root/benchmarks/make_marc_file.py" "$file" --count 100000 --utf8
fi
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 2; }
cat "$file" > /dev/null # warm the page cache

start=$(date +%s%N)
yaz-marcdump -i marc -o line "$file" > /dev/null
end=$(date +%s%N)
ns_yaz=$((end - start))

out=$(QT_QPA_PLATFORM=offscreen "$ours" "$file" --fill-only 2> /dev/null)
first=$(echo "$out" | grep ' records parse+fill ')
again=$(echo "$out" | grep ' records repeat parse+fill ')
records=$(echo "$first" | cut -d' ' -f1)
s_first=$(echo "$first" | cut -d' ' -f4)
s_again=$(echo "$again" | cut -d' ' -f5)

# The first fill also takes the grid's memory fresh from the system; the repeat shows the work alone.
awk -v o="$s_first" -v a="$s_again" -v y="$ns_yaz" -v r="$records" 'BEGIN {
  y = y / 1e9
  printf "records:                              %d\n", r
  printf "yaz-marcdump -o line:                 %.3f s\n", y
  printf "bench_listwindow_grid first fill:     %.3f s   ratio %.2f\n", o, o / y
  printf "bench_listwindow_grid repeat fill:    %.3f s   ratio %.2f\n", a, a / y
  printf "(ratio = ours / yaz; goal 2, bar 3)\n"
}'
