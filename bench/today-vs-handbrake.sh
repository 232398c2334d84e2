#!/usr/bin/env bash
# The H.264, H.265 and VP9 entries of today's formats (default choices)
# against HandBrakeCLI's presets "Fast 1080p30", "H.265 MKV 1080p30" and
# "VP9 MKV 1080p30" on the 30-second 720p source and a 10-second 1080p 10-bit
# clip: median wall time of RUNS runs taken in turns, the median of the pairs'
# ratios, peak memory, output size, SSIM against the source (libavfilter's
# ssim filter, both pictures as 8-bit 4:2:0) and SSIM per megabyte.
# Usage: bench/today-vs-handbrake.sh [BUILD_DIR] [RUNS] [WORK_DIR] [POS...]
#   POS... limits the table to those catalogue positions (34, 35, 37).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_setup 3 "${@:1:3}"
shift $(($# < 3 ? $# : 3))
only=" $* "
command -v HandBrakeCLI >/dev/null || { echo "HandBrakeCLI is not installed" >&2; exit 1; }

make_deep_source

ssim_of() {
  ffmpeg -nostdin -i "$1" -i "$2" -lavfi \
    "[0:v]format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]ssim" -f null - 2>&1 |
    sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1
}

# position | extension | HandBrake preset | its extension
cases=(
  "34|mp4|Fast 1080p30|mp4"
  "35|mp4|H.265 MKV 1080p30|mkv"
  "37|webm|VP9 MKV 1080p30|mkv"
)

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, runs: $runs"
printf "%-8s %-18s %8s %8s %6s %9s %9s %5s %7s %7s %7s %7s %9s %9s\n" source preset ours_s hb_s \
  ratio ours_kB hb_kB mem ours_MB hb_MB ours_ss hb_ss ours_ss/MB hb_ss/MB
ours_dir="$work/ours"
theirs_dir="$work/handbrake"
mkdir -p "$ours_dir" "$theirs_dir"
for source in "$clip" "$deep"; do
  base=$(basename "${source%.*}")
  label=720p
  [[ "$source" == "$deep" ]] && label=1080p10
  for entry in "${cases[@]}"; do
    IFS='|' read -r pos ext preset hb_ext <<<"$entry"
    [[ "$only" == "  " || "$only" == *" $pos "* ]] || continue
    ours_out="$ours_dir/$base.$ext"
    theirs_out="$theirs_dir/$base.$hb_ext"
    : >"$work/ours.txt"
    : >"$work/theirs.txt"
    for ((i = 0; i < runs; i++)); do
      rm -f "$ours_out" "$theirs_out"
      measure "$subject" --format "$pos" --output-dir "$ours_dir" "$source" >>"$work/ours.txt"
      measure HandBrakeCLI -i "$source" -o "$theirs_out" --preset "$preset" >>"$work/theirs.txt"
    done
    read_figures
    ours_mb=$(awk -v b="$(stat -c %s "$ours_out")" 'BEGIN { printf "%.3f", b / 1e6 }')
    theirs_mb=$(awk -v b="$(stat -c %s "$theirs_out")" 'BEGIN { printf "%.3f", b / 1e6 }')
    ours_ssim=$(ssim_of "$ours_out" "$source")
    theirs_ssim=$(ssim_of "$theirs_out" "$source")
    printf "%-8s %-18s %8.3f %8.3f %6.2f %9d %9d %5.2f %7.3f %7.3f %7.4f %7.4f %9.4f %9.4f\n" \
      "$label" "$preset" "$ours_time" "$theirs_time" "$time_ratio" "$ours_mem" "$theirs_mem" \
      "$(awk -v a="$ours_mem" -v b="$theirs_mem" 'BEGIN { print a / b }')" "$ours_mb" \
      "$theirs_mb" "$ours_ssim" "$theirs_ssim" \
      "$(awk -v s="$ours_ssim" -v m="$ours_mb" 'BEGIN { print s / m }')" \
      "$(awk -v s="$theirs_ssim" -v m="$theirs_mb" 'BEGIN { print s / m }')"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
