#!/usr/bin/env bash
# Converts source clips with every entry of the output-format catalogue and
# prints the checksum of every packet of every output (the ffmpeg program's
# framemd5), entry by entry: a record to compare before and after a change
# that must leave every output as it was. The encoders are deterministic from
# run to run on one machine, so two records of the same code are identical.
# With PIN=1 the conversions run on one processor, as the kept test
# (tests/cli/CatalogueChecksumsTest.cpp) runs them.
# Usage: scripts/catalogue-checksums.sh [BUILD_DIR] [WORK_DIR] [CLIP...]
#   Without clips, the test's two clips are made in WORK_DIR (as the test
#   makes them) together with a 720p H.264/AAC film of 3 seconds.
set -euo pipefail
build=${1:-build}
work=${2:-$(mktemp -d)}
shift $(($# < 2 ? $# : 2))
subject="$build/src/cli/trovenix-convert"
[[ -x "$subject" ]] || { echo "build first: $subject is missing" >&2; exit 1; }
mkdir -p "$work"
pin=()
[[ "${PIN:-0}" == 1 ]] && pin=(taskset -c "$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')")

make_clip() {
  local file=$1
  shift
  [[ -f "$file" ]] || ffmpeg -nostdin -v error -y "$@" "$file"
}

clips=("$@")
if ((${#clips[@]} == 0)); then
  make_clip "$work/catalogue-film.mov" -f lavfi -i testsrc2=size=320x180:rate=30000/1001:duration=1 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -ac 2 -c:v libx264 -preset veryfast \
    -threads 1 -pix_fmt yuv420p -c:a pcm_s16le
  make_clip "$work/catalogue-turned.mov" -f lavfi -i testsrc=size=176x144:rate=24:duration=1 \
    -f lavfi -i sine=frequency=1000:sample_rate=22050:duration=1 -ac 1 -c:v mpeg4 -threads 1 \
    -c:a pcm_s16le -metadata:s:v:0 rotate=90
  make_clip "$work/film-720p.mp4" -f lavfi -i testsrc2=size=1280x720:rate=30000/1001 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -ac 2 -t 3 -threads 1 \
    -c:v libx264 -preset veryfast -b:v 4M -c:a aac -b:a 128k
  clips=("$work/catalogue-film.mov" "$work/catalogue-turned.mov" "$work/film-720p.mp4")
fi

"$subject" --list-formats | while IFS=$'\t' read -r pos name; do
  [[ "$name" == *-----* ]] && continue
  out="$work/entry-$pos"
  rm -rf "$out"
  mkdir -p "$out"
  "${pin[@]}" "$subject" --format "$pos" --jobs 1 --output-dir "$out" "${clips[@]}" >/dev/null 2>&1 ||
    echo "## entry $pos failed" >&2
  for clip in "${clips[@]}"; do
    stem=$(basename "${clip%.*}")
    for file in "$out/$stem".*; do
      echo "## entry $pos ($name) $(basename "$file")"
      ffmpeg -nostdin -v error -i "$file" -map 0 -c copy -f framemd5 - | grep -v '^#format\|^#version'
    done
  done
done
