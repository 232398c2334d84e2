#!/usr/bin/env bash
# The entries of today's formats, each with its default choices, against the
# ffmpeg program asked for the same encoders, rate factors, presets, sound and
# container options: on the 30-second 720p H.264/AAC source and on a 10-second
# 1080p 10-bit HEVC clip. Median wall time of RUNS runs taken in turns, the
# median of the pairs' ratios, peak memory and output sizes (kB).
# Usage: bench/today-formats.sh [BUILD_DIR] [RUNS] [WORK_DIR] [POS...]
#   POS... limits the table to those catalogue positions.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_setup 3 "${@:1:3}"
shift $(($# < 3 ? $# : 3))
only=" $* "

make_deep_source

tags="-map_metadata 0 -map_chapters 0"
front="-movflags +faststart"
x264="-c:v libx264 -preset medium -profile:v high"
level41="-level:v 4.1 -maxrate 50000k -bufsize 62500k"
x265="-c:v libx265 -preset fast -tag:v hvc1 -x265-params log-level=error"
aac="-c:a aac -b:a 160k -ac 2"
opus="-c:a libopus -b:a 128k -ar 48000 -ac 2"
# position | short name | extension | ffmpeg output options; DEPTH stands for
# the picture format the entry keeps (8-bit for H.264, the source's else).
# FLAC of a lossy source is 16-bit, as the entry makes it.
cases=(
  "34|MP4 H.264|mp4|$x264 -crf 23 -pix_fmt yuv420p $aac $tags $front"
  "35|MP4 H.265|mp4|$x265 -crf 26 -pix_fmt DEPTH $aac $tags $front"
  "36|MKV AV1|mkv|-c:v libsvtav1 -crf 35 -preset 8 -pix_fmt DEPTH $opus $tags"
  "37|WebM VP9|webm|-c:v libvpx-vp9 -crf 33 -b:v 0 -deadline good -cpu-used 4 -row-mt 1 -pix_fmt DEPTH $opus $tags"
  "39|Android|mp4|$x264 $level41 -crf 23 -pix_fmt yuv420p $aac $tags $front"
  "40|iPhone/iPad|mp4|$x265 -crf 26 -pix_fmt DEPTH $aac $tags $front"
  "41|TV|mp4|$x264 $level41 -crf 23 -pix_fmt yuv420p $aac $tags $front"
  "42|YouTube|mp4|$x264 -crf 18 -pix_fmt yuv420p -c:a aac -b:a 384k -ac 2 $tags $front"
  "44|MKV copy|mkv|-map 0 -c copy $tags"
  "45|MP4 copy+AAC|mp4|-c:v copy COPYAAC $tags $front"
  "47|Opus|opus|-vn $opus $tags"
  "48|FLAC|flac|-vn -c:a flac -sample_fmt s16 -ac 2 $tags"
  "49|M4A AAC|m4a|-vn -c:a aac -b:a 192k -ac 2 $tags"
  "50|ALAC|m4a|-vn -c:a alac -ac 2 $tags"
)

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, runs: $runs"
printf "%-6s %3s %-13s %8s %8s %6s %10s %10s %5s %8s %8s %6s\n" source pos entry ours_s ffmpeg_s \
  ratio ours_rss_kB ffm_rss_kB mem ours_out ffm_out size
ours_dir="$work/ours"
theirs_dir="$work/theirs"
mkdir -p "$ours_dir" "$theirs_dir"
for source in "$clip" "$deep"; do
  base=$(basename "${source%.*}")
  label=720p
  depth=yuv420p
  copyaac="-c:a copy"
  if [[ "$source" == "$deep" ]]; then
    label=1080p10
    depth=yuv420p10le
  fi
  for entry in "${cases[@]}"; do
    IFS='|' read -r pos name ext theirs <<<"$entry"
    [[ "$only" == "  " || "$only" == *" $pos "* ]] || continue
    theirs=${theirs//DEPTH/$depth}
    theirs=${theirs//COPYAAC/$copyaac}
    ours_out="$ours_dir/$base.$ext"
    theirs_out="$theirs_dir/$base.$ext"
    : >"$work/ours.txt"
    : >"$work/theirs.txt"
    for ((i = 0; i < runs; i++)); do
      rm -f "$ours_out" "$theirs_out"
      measure "$subject" --format "$pos" --output-dir "$ours_dir" "$source" >>"$work/ours.txt"
      # shellcheck disable=SC2086
      measure ffmpeg -nostdin -v error -y -i "$source" $theirs "$theirs_out" >>"$work/theirs.txt"
    done
    read_figures
    ours_kb=$(($(stat -c %s "$ours_out") / 1024))
    theirs_kb=$(($(stat -c %s "$theirs_out") / 1024))
    printf "%-6s %3s %-13s %8.3f %8.3f %6.2f %10d %10d %5.2f %8d %8d %6.3f\n" "$label" "$pos" \
      "$name" "$ours_time" "$theirs_time" "$time_ratio" "$ours_mem" "$theirs_mem" \
      "$(awk -v a="$ours_mem" -v b="$theirs_mem" 'BEGIN { print a / b }')" "$ours_kb" "$theirs_kb" \
      "$(awk -v a="$ours_kb" -v b="$theirs_kb" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
