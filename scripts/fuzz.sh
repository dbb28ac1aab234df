#!/usr/bin/env bash
# A fuzz target under libFuzzer for a while; any crash, hang or memory blow-up fails.
#   scripts/fuzz.sh [out] [scene_loader|media_loaders|atlas_description|archive_reader] [seconds]
# The scene loader is seeded with fuzz/seeds and the store's own scenes and templates; the media
# loaders with fuzz/media-seeds and the store's pictures and sounds; the atlas description reader
# with fuzz/atlas_seeds and the store's atlas descriptions; the archive reader with fuzz/archive-seeds
# (small stores packed by gluesort-pack). CTest runs all four.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/fuzz}
target=${2:-scene_loader}
seconds=${3:-60}
cmake -S fuzz -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$out" --target "fuzz_$target" --parallel 4 >/dev/null
corpus=$out/corpus-$target
artifacts=$out/artifacts-$target
rm -rf "$corpus" && mkdir -p "$corpus" "$artifacts"
case $target in
  scene_loader)
    cp fuzz/seeds/* "$corpus"/
    patterns=(-name '*.scene.json' -o -name '*.template.json') ;;
  media_loaders)
    cp fuzz/media-seeds/* "$corpus"/
    patterns=(-name '*.png' -o -name '*.jpg' -o -name '*.ogg' -o -name '*.wav') ;;
  atlas_description)
    cp fuzz/atlas_seeds/* "$corpus"/
    patterns=(-path 'assets/UI/Atlas/*' -name '*.txt') ;;
  archive_reader)
    cp fuzz/archive-seeds/* "$corpus"/
    patterns=(-name '*.pack') ;;
  *) echo "fuzz: no target $target" >&2; exit 2 ;;
esac
find assets \( "${patterns[@]}" \) -size -256k | while read -r f; do cp "$f" "$corpus/$(echo "$f" | tr / _)"; done
if ! "$out/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" > "$out/fuzz-$target.log" 2>&1; then
  echo "fuzz: fuzz_$target found a crash, hang or memory blow-up (input in $artifacts/):" >&2
  tail -n 40 "$out/fuzz-$target.log" >&2
  exit 1
fi
echo "fuzz: fuzz_$target $(grep -m1 -o 'Done [0-9]* runs' "$out/fuzz-$target.log" || echo done), nothing found"
