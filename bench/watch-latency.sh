#!/usr/bin/env bash
# The time from the last write of a file into a watched folder to its row
# starting: trovenix-convert --watch announces each file it takes ("new file
# PATH") just before its row starts. Each file is written in two parts with a
# pause between, as a slow copy writes it; the figure must stay at most 3 s.
# Usage: bench/watch-latency.sh [BUILD_DIR] [RUNS] [WORK_DIR]
set -euo pipefail
build=${1:-build}
runs=${2:-6}
work=${3:-$(mktemp -d)}
subject="$build/src/cli/trovenix-convert"
[[ -x "$subject" ]] || { echo "build first: $subject is missing" >&2; exit 1; }
rm -rf "$work/in" "$work/out" "$work/state"
mkdir -p "$work/in" "$work/out" "$work/state"
clip="$work/clip.mp4"
[[ -f "$clip" ]] || ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 \
  -f lavfi -i sine=sample_rate=44100 -t 3 -c:v mpeg4 -c:a aac -shortest "$clip"
size=$(stat -c %s "$clip")
half=$((size / 2))

# Each line of the watch's standard error, stamped when it came.
stamps="$work/stamps.txt"
: >"$stamps"
XDG_STATE_HOME="$work/state" "$subject" --watch "$work/in" --output-dir "$work/out" \
  --format "MP3 - Mpeg Layer3 Audio (*.mp3)" 2> >(while IFS= read -r line; do
    echo "$EPOCHREALTIME $line" >>"$stamps"
  done) >/dev/null &
watcher=$!
trap 'kill -TERM "$watcher" 2>/dev/null || true; wait "$watcher" 2>/dev/null || true' EXIT
until grep -q " watching " "$stamps" 2>/dev/null; do sleep 0.1; done

printf '%-4s %12s\n' run "latency (s)"
latencies=()
for ((i = 1; i <= runs; i++)); do
  target="$work/in/clip$i.mp4"
  head -c "$half" "$clip" >"$target"
  sleep 1
  tail -c +$((half + 1)) "$clip" >>"$target"
  written=$EPOCHREALTIME
  for ((wait = 0; wait < 600; wait++)); do
    grep -q "new file $target\$" "$stamps" && break
    sleep 0.05
  done
  taken=$(grep "new file $target\$" "$stamps" | head -1 | cut -d' ' -f1)
  [[ -n "$taken" ]] || { echo "run $i: the file was not taken within 30 s" >&2; exit 1; }
  latency=$(awk -v a="$written" -v b="$taken" 'BEGIN { printf "%.2f", b - a }')
  latencies+=("$latency")
  printf '%-4s %12s\n' "$i" "$latency"
done
printf '%s\n' "${latencies[@]}" | sort -n | awk '
  { v[NR] = $1 }
  END { printf "median %.2f s, most %.2f s (limit 3 s): %s\n", v[int((NR + 1) / 2)], v[NR],
        v[NR] <= 3 ? "within" : "OVER" }'
