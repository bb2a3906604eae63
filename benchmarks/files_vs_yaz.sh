#!/bin/bash
# Times the list window's exchange-file reading and writing against yaz-marcdump on one file, in one
# run: our load + parse into the record grid against "yaz-marcdump -o line", our CP949 and UTF-16
# downloads of every row against "yaz-marcdump -o marc" writing the file again. Best of three runs
# each (the programs take turns), warm cache; prints the three ratios (ours / yaz; goal 2, bar 3).
#
#   benchmarks/files_vs_yaz.sh FILE [--utf8]
#
# FILE comes from make_marc_file.py; a UTF-8 file is told by its bytes (or give --utf8).
# BENCH_MARC_FILES names our program (default: build/benchmarks/bench_marc_files of this checkout).
set -euo pipefail

if [ $# -lt 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 FILE [--utf8]" >&2
  exit 2
fi
file=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
ours=${BENCH_MARC_FILES:-$root/build/benchmarks/bench_marc_files}
for tool in "$ours" "$(command -v yaz-marcdump || true)"; do
  if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "missing program: ${tool:-yaz-marcdump} (build the benchmarks; install yaz)" >&2
    exit 1
  fi
done

if [ "$(head -c 2 "$file" | od -An -tx1 | tr -d ' ')" = "fffe" ] || [ "$(head -c 2 "$file" | od -An -tx1 | tr -d ' ')" = "feff" ]; then
  echo "$file is UTF-16: yaz-marcdump reads byte-counted files only (make one with --ansi or --utf8)" >&2
  exit 2
fi

utf8=()
if [ "${1:-}" = "--utf8" ]; then
  utf8=(--utf8)
elif /usr/bin/python3 - "$file" <<'PY'
import sys
head = open(sys.argv[1], "rb").read(1 << 20)
if head[:2] in (b"\xff\xfe", b"\xfe\xff"):
    sys.exit(1)
try:
    head.decode("utf-8")
except UnicodeDecodeError as e:
    sys.exit(0 if e.start > len(head) - 4 else 1)  # a character cut at the end of the sample
sys.exit(0 if any(b >= 0x80 for b in head) else 1)
PY
then
  utf8=(--utf8)
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat "$file" > /dev/null # warm the page cache

# One run of a command, in nanoseconds.
timed() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo $((end - start))
}
min() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

yaz_line() { yaz-marcdump -i marc -o line "$file" > /dev/null; }
yaz_marc() { yaz-marcdump -i marc -o marc "$file" > "$tmp/yaz.mrc"; }

# Three rounds, each running every program once, so a busy moment of the machine weighs on both
# sides alike; the best run of each counts.
ns_yaz_line="" ns_yaz_marc=""
for round in 1 2 3; do
  ns_yaz_line=$(min "$ns_yaz_line" "$(timed yaz_line)")
  ns_yaz_marc=$(min "$ns_yaz_marc" "$(timed yaz_marc)")
  "$ours" "$file" "${utf8[@]}" --benchmark_format=json > "$tmp/ours$round.json" 2> "$tmp/ours.err" || {
    cat "$tmp/ours.err" >&2
    exit 1
  }
done

/usr/bin/python3 - "$tmp" "$ns_yaz_line" "$ns_yaz_marc" "${utf8[*]:-}" <<'PY'
import glob, json, sys
runs = [r for f in sorted(glob.glob(sys.argv[1] + "/ours*.json")) for r in json.load(open(f))["benchmarks"]]
yaz_line, yaz_marc = int(sys.argv[2]) / 1e9, int(sys.argv[3]) / 1e9
best, records = {}, 0
for r in runs:
    if r.get("run_type") != "iteration":
        continue
    name = r["run_name"].split("/")[0]
    seconds = r["real_time"] / 1e3  # milliseconds
    best[name] = min(best.get(name, seconds), seconds)
    records = max(records, int(r.get("records", 0)))
read, ansi, utf16 = best["BM_LoadAndParse"], best["BM_SaveAnsi"], best["BM_SaveUtf16"]
print(f"records:                          {records}  ({'UTF-8' if sys.argv[4] else 'CP949 or UTF-16'} reading)")
print(f"ours  load + parse into grid:     {read:.3f} s")
print(f"yaz-marcdump -o line:             {yaz_line:.3f} s")
print(f"ours  save as ANSI (CP949):       {ansi:.3f} s")
print(f"ours  save as UTF-16:             {utf16:.3f} s")
print(f"yaz-marcdump -o marc:             {yaz_marc:.3f} s")
print(f"ratio read        (ours / yaz):   {read / yaz_line:.2f}")
print(f"ratio write ANSI  (ours / yaz):   {ansi / yaz_marc:.2f}")
print(f"ratio write UTF16 (ours / yaz):   {utf16 / yaz_marc:.2f}")
PY
