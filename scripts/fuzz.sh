#!/usr/bin/env bash
# The scene and template loader under libFuzzer for 60 seconds, seeded with the store's own scenes
# and templates, then the atlas description reader for 20 seconds, seeded with the store's atlas
# descriptions; any crash fails. Run by CTest as the test "fuzz_scene_loader".
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/fuzz}
cmake -S fuzz -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$out" >/dev/null
corpus=$out/corpus
rm -rf "$corpus" && mkdir -p "$corpus" "$out/artifacts"
cp fuzz/seeds/* "$corpus"/
find assets -name '*.scene.json' -o -name '*.template.json' | while read -r f; do cp "$f" "$corpus/$(echo "$f" | tr / _)"; done
if ! "$out/fuzz_scene_loader" -max_total_time=60 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/" "$corpus" > "$out/fuzz.log" 2>&1; then
  echo "fuzz: the scene loader fuzzer found a crash (input in $out/artifacts/):" >&2
  tail -n 40 "$out/fuzz.log" >&2
  exit 1
fi
echo "fuzz: $(grep -m1 -o 'Done [0-9]* runs' "$out/fuzz.log" || echo done), no crash"

atlas_corpus=$out/atlas_corpus
rm -rf "$atlas_corpus" && mkdir -p "$atlas_corpus"
cp fuzz/atlas_seeds/* "$atlas_corpus"/
find assets/UI/Atlas -name '*.txt' 2>/dev/null | while read -r f; do
  { echo "seed"; cat "$f"; } > "$atlas_corpus/$(echo "$f" | tr / _)"
done
if ! "$out/fuzz_atlas_description" -max_total_time=20 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/" "$atlas_corpus" > "$out/fuzz_atlas.log" 2>&1; then
  echo "fuzz: the atlas description fuzzer found a crash (input in $out/artifacts/):" >&2
  tail -n 40 "$out/fuzz_atlas.log" >&2
  exit 1
fi
echo "fuzz: atlas $(grep -m1 -o 'Done [0-9]* runs' "$out/fuzz_atlas.log" || echo done), no crash"
