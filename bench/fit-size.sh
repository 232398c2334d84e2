#!/usr/bin/env bash
# "MP4 - Fit to a size, H.264" with a 60-second 1080p clip into 25 MB against
# a hand-written two-pass ffmpeg command at the video bit rate our plan chose
# (read from our row's note): median wall time of RUNS runs taken in turns
# (both passes), the median of the pairs' ratios, peak memory, the passes we
# made, the output size as a share of the target, and SSIM against the source.
# Usage: bench/fit-size.sh [BUILD_DIR] [RUNS] [WORK_DIR]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_setup 3 "$@"

source_clip="$work/source-1080p-60s.mp4"
if [[ ! -f "$source_clip" ]]; then
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -ac 2 -t 60 \
    -c:v libx264 -preset veryfast -crf 12 -c:a aac -b:a 192k "$source_clip"
fi
target=25000000

ssim_of() {
  ffmpeg -nostdin -i "$1" -i "$2" -lavfi \
    "[0:v]format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]ssim" -f null - 2>&1 |
    sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1
}

# The plan's video rate, from the note our row ends with.
ours_dir="$work/ours"
theirs_dir="$work/ffmpeg"
mkdir -p "$ours_dir" "$theirs_dir"
note=$("$subject" --format "MP4 - Fit to a size, H.264 (*.mp4)" --choose "ComboVideoBitrate=25 MB" \
  --overwrite --output-dir "$ours_dir" "$source_clip" 2>&1 >/dev/null)
rate=$(sed -n 's/.* at \([0-9]*\) kb\/s of video.*/\1/p' <<<"$note" | head -1)
[[ -n "$rate" ]] || { echo "no planned rate in: $note" >&2; exit 1; }
passes=$(grep -o "made again" <<<"$note" | wc -l || true)

# Both passes of the hand-written command, as one run.
two_pass() {
  local log="$theirs_dir/pass"
  ffmpeg -nostdin -v error -y -i "$source_clip" -an -c:v libx264 -preset medium -profile:v high \
    -pix_fmt yuv420p -b:v "${rate}k" -pass 1 -passlogfile "$log" -f mp4 /dev/null &&
    ffmpeg -nostdin -v error -y -i "$source_clip" -c:v libx264 -preset medium -profile:v high \
      -pix_fmt yuv420p -b:v "${rate}k" -pass 2 -passlogfile "$log" -c:a aac -b:a 128k \
      -movflags +faststart "$theirs_dir/out.mp4"
}
export -f two_pass
export source_clip theirs_dir rate

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, runs: $runs"
echo "planned video rate: $rate kb/s; repeated passes: $passes"
: >"$work/ours.txt"
: >"$work/theirs.txt"
for ((i = 0; i < runs; i++)); do
  measure "$subject" --format "MP4 - Fit to a size, H.264 (*.mp4)" \
    --choose "ComboVideoBitrate=25 MB" --overwrite --output-dir "$ours_dir" "$source_clip" \
    >>"$work/ours.txt"
  measure bash -c two_pass >>"$work/theirs.txt"
done
read_figures
ours_out="$ours_dir/$(basename "${source_clip%.*}").mp4"
theirs_out="$theirs_dir/out.mp4"
printf "%8s %8s %6s %9s %9s %5s %10s %10s %7s %7s %8s %8s\n" ours_s ffmpeg_s ratio ours_kB \
  ffmpeg_kB mem ours_bytes ff_bytes ours_% ff_% ours_ss ff_ss
printf "%8.3f %8.3f %6.2f %9d %9d %5.2f %10d %10d %7.2f %7.2f %8.5f %8.5f\n" \
  "$ours_time" "$theirs_time" "$time_ratio" "$ours_mem" "$theirs_mem" \
  "$(awk -v a="$ours_mem" -v b="$theirs_mem" 'BEGIN { print a / b }')" \
  "$(stat -c %s "$ours_out")" "$(stat -c %s "$theirs_out")" \
  "$(awk -v b="$(stat -c %s "$ours_out")" -v t=$target 'BEGIN { print 100 * b / t }')" \
  "$(awk -v b="$(stat -c %s "$theirs_out")" -v t=$target 'BEGIN { print 100 * b / t }')" \
  "$(ssim_of "$ours_out" "$source_clip")" "$(ssim_of "$theirs_out" "$source_clip")"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
