#!/usr/bin/env bash
# COUNT (default 20) three-second 720p H.264/AAC files through the real window
# under Xvfb, with 1 and with 2 simultaneous conversions, against COUNT ffmpeg
# runs in a row with the same settings; for the MP4 MPEG-4 entry (an encoder
# that leaves a core idle) and the H.264 entry (one that fills them). The
# window starts with the files on its command line and the choices kept from
# an earlier run; its time runs from the click on "Convert Now !" to the "All
# Conversions Completed" box (bench/window-lanes.py). Median wall time of RUNS
# runs taken in turns, the ratio to ffmpeg, the peak memory (the window's
# VmHWM, ffmpeg's largest run), the outputs' size (a check that both asked
# for the same rates) and the most rows seen converting at once; then the
# memory one more lane costs. (The lanes column reads 0 when every row ended
# between two looks, which a batch of very short files can do.)
# Usage: COUNT=20 bench/window-lanes.sh [BUILD_DIR] [RUNS] [WORK_DIR]
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
bench_setup 3 "$@"
count=${COUNT:-20}
window="$build/src/app/trovenix"
[[ -x "$window" ]] || { echo "build first: $window is missing" >&2; exit 1; }
for tool in Xvfb xdotool dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "$tool is missing; scripts/install-deps installs it" >&2; exit 1; }
done
# The accessibility bindings come with the system's Python.
python=/usr/bin/python3

short="$work/lanes"
mkdir -p "$short/in"
[[ -f "$short/clip.mp4" ]] || ffmpeg -nostdin -v error -y -i "$clip" -t 3 -c copy "$short/clip.mp4"
rm -f "$short"/in/clip-*.mp4
for n in $(seq 1 "$count"); do cp "$short/clip.mp4" "$short/in/clip-$n.mp4"; done
files=("$short"/in/clip-*.mp4)

# What the entries ask of the engine for this source (see profiles-speed.sh
# and today-formats.sh).
mpeg4="-c:v mpeg4 -b:v 1200k -r 25 -c:a aac -b:a 128k -ar 44100 -ac 2 -aspect 1.7778 -af volume=0.99609375"
h264="-c:v libx264 -preset medium -profile:v high -crf 23 -pix_fmt yuv420p -c:a aac -b:a 160k -ac 2"
h264+=" -map_metadata 0 -map_chapters 0 -movflags +faststart"
# position | short name | ffmpeg output options
entries=("27|MP4 MPEG-4|$mpeg4" "34|MP4 H.264|$h264")

sequential_ffmpeg() {
  for file in "${files[@]}"; do
    # shellcheck disable=SC2086
    ffmpeg -nostdin -v error -y -i "$file" $args "$short/theirs/$(basename "$file")" || return 1
  done
}

median_column() { cut -d' ' -f"$2" "$1" | median_of; }
largest_column() { cut -d' ' -f"$2" "$1" | sort -n | tail -1; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, runs: $runs, files: $count"
printf "%-12s %-16s %8s %6s %9s %9s %5s\n" entry run wall_s ratio peak_kB out_kB lanes
for entry in "${entries[@]}"; do
  IFS='|' read -r pos name args <<<"$entry"
  : >"$work/w1.txt"
  : >"$work/w2.txt"
  : >"$work/ff.txt"
  for ((i = 0; i < runs; i++)); do
    for lanes in 1 2; do
      line=$("$python" "$here/window-lanes.py" "$window" "$pos" "$lanes" "${files[@]}") ||
        { echo "the window's run of $name with $lanes lanes failed: $line" >&2; exit 1; }
      tail -1 <<<"$line" >>"$work/w$lanes.txt"
    done
    rm -rf "$short/theirs"
    mkdir -p "$short/theirs"
    line=$(measure bash -c "$(declare -p files short args); $(declare -f sequential_ffmpeg); sequential_ffmpeg")
    echo "$line $(du -sk "$short/theirs" | cut -f1) 1" >>"$work/ff.txt"
  done
  theirs_time=$(median_column "$work/ff.txt" 1)
  for row in "window, 1 lane|w1" "window, 2 lanes|w2" "ffmpeg in a row|ff"; do
    IFS='|' read -r label file <<<"$row"
    f="$work/$file.txt"
    awk -v e="$name" -v l="$label" -v a="$(median_column "$f" 1)" -v b="$theirs_time" \
      -v m="$(largest_column "$f" 2)" -v o="$(median_column "$f" 3)" -v n="$(largest_column "$f" 4)" \
      'BEGIN { printf "%-12s %-16s %8.2f %6.2f %9d %9d %5d\n", e, l, a, a / b, m, o, n }'
  done
  awk -v e="$name" -v a="$(largest_column "$work/w1.txt" 2)" -v b="$(largest_column "$work/w2.txt" 2)" \
    'BEGIN { printf "%-12s memory of the second lane: %d kB\n", e, b - a }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
