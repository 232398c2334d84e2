#!/usr/bin/env bash
# Adds COUNT short files to the window through its add step (the program's
# TROVENIX_BENCH_ADD run, on Qt's offscreen platform) and prints the time it
# took and the longest pause of the UI loop, both measured inside the
# program, beside the time of trovenix-convert --probe on the same files.
# Targets: no pause over 100 ms, at most 1.2x the time of --probe, and no
# list left behind by the run (nor one written where a user's list is kept).
# Usage: bench/window-add-files.sh [BUILD_DIR] [COUNT] [WORK_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
count=${2:-1000}
work=${3:-$(mktemp -d)}
runs=${4:-3}
window="$build/src/app/trovenix"
convert="$build/src/cli/trovenix-convert"
for program in "$window" "$convert"; do
  [[ -x "$program" ]] || { echo "build first: $program is missing" >&2; exit 1; }
done
mkdir -p "$work/in" "$work/config" "$work/run" "$work/state" "$work/tmp"
chmod 700 "$work/run"

seed="$work/seed.mp4"
[[ -f "$seed" ]] || ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=25 \
  -f lavfi -i sine=sample_rate=44100 -t 0.2 -c:v mpeg4 -c:a aac -shortest "$seed"
for ((i = 0; i < count; i++)); do
  f=$(printf '%s/in/clip%05d.mp4' "$work" "$i")
  [[ -f "$f" ]] || cp "$seed" "$f"
done
find "$work/in" -name 'clip*.mp4' | sort | head -n "$count" > "$work/list.txt"
mapfile -t files < "$work/list.txt"

# Warm the file cache for both.
"$convert" --probe "${files[@]}" >/dev/null

# Runs taken in turn; the figures are the medians over the runs (the ratio
# the median of each run's own ratio): the machine's speed drifts.
: >"$work/figures.txt"
for ((run = 1; run <= runs; run++)); do
  start=$EPOCHREALTIME
  "$convert" --probe "${files[@]}" >/dev/null
  end=$EPOCHREALTIME
  probe_ms=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%d", (b - a) * 1000 }')
  line=$(env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$work" \
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_STATE_HOME="$work/state" \
    TMPDIR="$work/tmp" TROVENIX_BENCH_ADD="$work/list.txt" "$window" 2>/dev/null |
    grep '^add step:')
  echo "$line"
  echo "trovenix-convert --probe: $count files in $probe_ms ms (with its start-up)"
  add_ms=$(sed -E 's/.* in ([0-9]+) ms.*/\1/' <<<"$line")
  pause_ms=$(sed -E 's/.*longest UI pause ([0-9]+) ms.*/\1/' <<<"$line")
  awk -v a="$add_ms" -v b="$probe_ms" -v p="$pause_ms" 'BEGIN { printf "%.4f %d\n", a / b, p }' \
    >>"$work/figures.txt"
done
median_of() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio=$(cut -d' ' -f1 "$work/figures.txt" | median_of)
pause_ms=$(cut -d' ' -f2 "$work/figures.txt" | median_of)
printf 'ratio (add step / --probe): %.2f; longest UI pause %d ms (medians of %d runs)\n' \
  "$ratio" "$pause_ms" "$runs"
status=0
left=$(find "$work/state" "$work/tmp" -name 'file-list*')
[[ -z "$left" ]] || { echo "the run left a list behind: $left" >&2; status=1; }
(( pause_ms <= 100 )) || { echo "a pause of the UI loop was longer than 100 ms" >&2; status=1; }
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.2) }' ||
  { echo "the add step took more than 1.2x the time of --probe" >&2; status=1; }
exit $status
