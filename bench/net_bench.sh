#!/usr/bin/env bash
# The network paths on the 512 x 512 x 400 CT series (200 MB, 400 files), on loopback, each
# beside its anchors in the same run, taken in turn, the median of several runs:
#  1. receiving: DCMTK's storescu sends the series to `lumetra-cli receive`, to DCMTK's own
#     storescp (the receiver a user would pick instead) and to storescp --ignore, which receives
#     and throws the data away (the floor: the network and the protocol alone);
#  2. retrieving from Orthanc (filled with the series first): `lumetra-cli retrieve` (C-GET)
#     beside DCMTK's getscu asking for the same study.
# The time of a send or a retrieval is the whole run of the command that waits for the last
# answer. Stores are emptied between runs, outside the time.
#
# usage: bench/net_bench.sh [BUILD_DIR (build/release)] [DATA_OUT (BUILD_DIR/bench-data)] [RUNS (5)]
# needs: storescu, storescp, getscu (dcmtk), Orthanc (orthanc)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-$build/bench-data}
runs=${3:-5}
cli=$build/app/lumetra-cli
maker=$build/bench/bench_net_series
for tool in "$cli" "$maker"; do
  [ -x "$tool" ] || { echo "missing $tool: build it first (cmake --build $build --target lumetra-cli bench_net_series)" >&2; exit 1; }
done
for tool in storescu storescp getscu Orthanc echoscu; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)" >&2; exit 1; }
done

series=$("$maker" --out "$out" | tail -1)
work=$(mktemp -d "$out/net-bench.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {  # a port nothing listens on
  local p
  while :; do
    p=$(shuf -i 20000-60000 -n 1)
    ss -ltnH "sport = :$p" | grep -q . || { echo "$p"; return; }
  done
}
wait_echo() {  # AET PORT
  for _ in $(seq 100); do echoscu -aec "$1" 127.0.0.1 "$2" 2>/dev/null && return 0; sleep 0.1; done
  echo "nothing answers on port $2" >&2; exit 1
}
seconds() {  # COMMAND...: its wall time in seconds, its output thrown away
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
empty() { find "$1" -mindepth 1 -maxdepth 1 ! -name .incoming -exec rm -rf {} +; }

# 1. Receiving.
ours_port=$(free_port); scp_port=$(free_port); floor_port=$(free_port)
mkdir -p "$work/ours" "$work/scp" "$work/floor"
"$cli" receive --port "$ours_port" --aet BENCH --store "$work/ours" >/dev/null 2>&1 & pids+=($!)
storescp -aet BENCH -od "$work/scp" "$scp_port" >/dev/null 2>&1 & pids+=($!)
storescp -aet BENCH --ignore "$floor_port" >/dev/null 2>&1 & pids+=($!)
for p in "$ours_port" "$scp_port" "$floor_port"; do wait_echo BENCH "$p"; done
send() { storescu -aec BENCH +sd 127.0.0.1 "$1" "$series"; }
: >"$work/r-ours"; : >"$work/r-scp"; : >"$work/r-floor"
for run in $(seq 0 "$runs"); do  # run 0 warms the cache and the receivers
  empty "$work/ours"; empty "$work/scp"
  o=$(seconds send "$ours_port"); s=$(seconds send "$scp_port"); f=$(seconds send "$floor_port")
  [ "$run" -eq 0 ] && continue
  echo "$o" >>"$work/r-ours"; echo "$s" >>"$work/r-scp"; echo "$f" >>"$work/r-floor"
  awk -v a="$o" -v b="$s" 'BEGIN { printf "%.3f\n", a / b }' >>"$work/r-ratio"
done
stored=$(find "$work/ours" -name '*.dcm' | wc -l)
echo "receiving 400 x 512 x 512 from storescu ($runs runs, median seconds; $stored files stored by us in the last run)"
printf "  lumetra-cli receive  %s\n  storescp             %s\n  storescp --ignore    %s (floor)\n" \
  "$(median <"$work/r-ours")" "$(median <"$work/r-scp")" "$(median <"$work/r-floor")"
printf "  ours / storescp: median of the run-by-run ratios %s (goal <= 1.2)\n" "$(median <"$work/r-ratio")"

# 2. Retrieving from Orthanc by C-GET.
pacs_port=$(free_port)
mkdir -p "$work/pacs/db"
cat >"$work/pacs/orthanc.json" <<JSON
{ "Name": "bench", "StorageDirectory": "$work/pacs/db", "IndexDirectory": "$work/pacs/db",
  "DicomAet": "BENCHPACS", "DicomPort": $pacs_port, "HttpServerEnabled": false, "Plugins": [],
  "DicomAlwaysAllowEcho": true, "DicomAlwaysAllowStore": true, "DicomAlwaysAllowFind": true,
  "DicomAlwaysAllowGet": true }
JSON
Orthanc "$work/pacs/orthanc.json" >"$work/pacs/log" 2>&1 & pids+=($!)
wait_echo BENCHPACS "$pacs_port"
storescu -aec BENCHPACS +sd 127.0.0.1 "$pacs_port" "$series" >/dev/null 2>&1
study=$("$cli" query --peer "BENCHPACS@127.0.0.1:$pacs_port" --aet BENCH --json | sed -n 's/.*"study_uid": "\([0-9.]*\)".*/\1/p' | head -1)
mkdir -p "$work/get-ours" "$work/get-dcmtk"
ours_get() { "$cli" retrieve --peer "BENCHPACS@127.0.0.1:$pacs_port" --aet BENCH --study "$study" --store "$work/get-ours"; }
dcmtk_get() {
  getscu -aet BENCH -aec BENCHPACS -od "$work/get-dcmtk" -k QueryRetrieveLevel=STUDY -k StudyInstanceUID="$study" \
    127.0.0.1 "$pacs_port"
}
: >"$work/g-ours"; : >"$work/g-dcmtk"; : >"$work/g-ratio"
for run in $(seq 0 "$runs"); do
  empty "$work/get-ours"; empty "$work/get-dcmtk"
  o=$(seconds ours_get); d=$(seconds dcmtk_get)
  [ "$run" -eq 0 ] && continue
  echo "$o" >>"$work/g-ours"; echo "$d" >>"$work/g-dcmtk"; awk -v a="$o" -v b="$d" 'BEGIN { printf "%.3f\n", a / b }' >>"$work/g-ratio"
done
echo "retrieving the series from Orthanc by C-GET ($runs runs, median seconds; $(find "$work/get-ours" -name '*.dcm' | wc -l) files)"
printf "  lumetra-cli retrieve %s\n  getscu               %s\n" "$(median <"$work/g-ours")" "$(median <"$work/g-dcmtk")"
printf "  ours / getscu: median of the run-by-run ratios %s (goal <= 1.2)\n" "$(median <"$work/g-ratio")"
