#!/usr/bin/env bash
# The folder scan (`lumetra-cli scan`) on a CD-like tree of 5,000 CT images in 20 series, beside
# its anchors in the same run: GDCM's gdcmscanner asked for the same header elements, the
# floor (`head -c` of each file's bytes up to its pixel data: all the scan has to read), and
# `cat` of the whole files. The scan runs on the folder and on a DICOMDIR written by dcmtk's
# dcmmkdir. Warm cache (one run of each first), the median of several runs, taken in turn.
# Then the scan's peak memory on trees of 2,500 and 5,000 files with the same series count,
# and of 5,000 files with twice the series: it should follow the series, not the bytes.
#
# usage: bench/scan_bench.sh [BUILD_DIR (build/release)] [DATA_OUT (BUILD_DIR/bench-data)] [RUNS (5)]
# needs: gdcmscanner (libgdcm-tools), dcmmkdir (dcmtk), /usr/bin/time
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-$build/bench-data}
runs=${3:-5}
cli=$build/app/lumetra-cli
maker=$build/bench/bench_scan_tree
for tool in "$cli" "$maker"; do
  [ -x "$tool" ] || { echo "missing $tool: build it first (cmake --build $build --target lumetra-cli bench_scan_tree)" >&2; exit 1; }
done
for tool in gdcmscanner dcmmkdir /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)" >&2; exit 1; }
done

# A tree, with its DICOMDIR; made once.
tree() {  # files series
  local dir=$out/scan-$1x$2
  "$maker" --out "$dir" --files "$1" --series "$2" >&2
  if [ ! -s "$dir/DICOMDIR" ]; then
    (cd "$dir" && dcmmkdir -Pgp +r +I +D DICOMDIR P* >/dev/null)
  fi
  echo "$dir"
}

# The same elements the scan reads: SOP class, image type, modality, patient name, ID and
# birth date, study UID, date and description, series UID, number and description, instance
# number, slice thickness, position, orientation, samples, rows, columns, spacing, bits,
# frames.
tags=(0008,0016 0008,0008 0008,0060 0010,0010 0010,0020 0010,0030 0020,000d 0008,0020 0008,1030
      0020,000e 0020,0011 0008,103e 0020,0013 0018,0050 0020,0032 0020,0037 0028,0002 0028,0010
      0028,0011 0028,0030 0028,0100 0028,0101 0028,0008)
gdcm_args=()
for t in "${tags[@]}"; do gdcm_args+=(-t "$t"); done

# Seconds and peak KiB of one run, its output thrown away.
measure() {
  local f
  f=$(mktemp)
  /usr/bin/time -f "%e %M" -o "$f" "$@" >/dev/null 2>&1 || true
  cat "$f"
  rm -f "$f"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

main_tree=$(tree 5000 20)
list=$(mktemp)
trap 'rm -f "$list"' EXIT
find "$main_tree" -type f -name 'IM*' -print0 >"$list"
file_count=$(tr -cd '\0' <"$list" | wc -c)
# The bytes up to the pixel data: the first file's offset of (7FE0,0010) and its header (all
# the images were written alike).
first=$(find "$main_tree" -type f -name 'IM*' -print -quit)
pixel_at=$(LC_ALL=C grep -m1 -obUaP '\xe0\x7f\x10\x00' "$first" | cut -d: -f1)
header=$((pixel_at + 12))
bytes=$(du -sb --exclude=DICOMDIR "$main_tree" | cut -f1)
echo "tree: $main_tree, $file_count files, $((bytes / 1048576)) MiB; bytes up to the pixel data: $header per file"

names=(scan-folder scan-dicomdir gdcmscanner floor-head cat-whole)
run() {
  case $1 in
    scan-folder) measure "$cli" scan "$main_tree" ;;
    scan-dicomdir) measure "$cli" scan "$main_tree/DICOMDIR" ;;
    gdcmscanner) measure gdcmscanner -d "$main_tree" -r "${gdcm_args[@]}" ;;
    floor-head) measure sh -c "find '$main_tree' -type f -name 'IM*' -print0 | xargs -0 head -q -c $header" ;;
    cat-whole) measure sh -c "find '$main_tree' -type f -name 'IM*' -print0 | xargs -0 cat" ;;
  esac
}
declare -A seconds
for n in "${names[@]}"; do run "$n" >/dev/null; done  # warm-up: the tree in the page cache
for ((r = 0; r < runs; ++r)); do
  for n in "${names[@]}"; do
    read -r s _ < <(run "$n")
    seconds[$n]+="$s "
  done
done
declare -A med
printf '%-14s %10s\n' "" "median s"
for n in "${names[@]}"; do
  med[$n]=$(tr ' ' '\n' <<<"${seconds[$n]}" | grep . | median)
  printf '%-14s %10s\n' "$n" "${med[$n]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo "scan-folder / gdcmscanner   $(ratio "${med[scan-folder]}" "${med[gdcmscanner]}")  (goal <= 0.5)"
echo "scan-dicomdir / gdcmscanner $(ratio "${med[scan-dicomdir]}" "${med[gdcmscanner]}")"
echo "scan-folder / floor-head    $(ratio "${med[scan-folder]}" "${med[floor-head]}")"
echo "scan-folder / cat-whole     $(ratio "${med[scan-folder]}" "${med[cat-whole]}")"

# Peak memory: the median of the runs' peaks.
echo
printf '%-16s %14s %14s\n' "tree" "scan peak KiB" "gdcm peak KiB"
for shape in "2500 20" "5000 20" "5000 40"; do
  dir=$(tree $shape)
  scan=() gdcm=()
  for ((r = 0; r < runs; ++r)); do
    read -r _ k < <(measure "$cli" scan "$dir"); scan+=("$k")
    read -r _ k < <(measure gdcmscanner -d "$dir" -r "${gdcm_args[@]}"); gdcm+=("$k")
  done
  printf '%-16s %14s %14s\n' "${shape/ /x}" "$(printf '%s\n' "${scan[@]}" | median)" "$(printf '%s\n' "${gdcm[@]}" | median)"
done
