#!/usr/bin/env bash
# Builds the web version: its libraries from Debian's sources (scripts/web-deps.sh, cached under
# build/web-deps), then the engine, the game and the program with emscripten into build/web.
# The page (index.html, gluesort.html, .js, .wasm and the assets' .data) lands in build/web/site,
# whose path is the last line printed. Arguments go to the CMake configure step.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# emcc's optimiser runs on node with Debian's acorn, which only Debian's own node finds by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

scripts/web-deps.sh "$root/build/web-deps" >&2
# The store's art is made by the build (rsvg-convert, sox and the level generator) into assets/.
# emcmake's own emulator passes node a flag node 20 refuses; node 20 runs emscripten 3.1.6's
# programs only without its experimental fetch.
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
  -DGLUESORT_WEB_DEPS="$root/build/web-deps/prefix" "$@" >&2
cmake --build build/web --target gluesort_site >&2
echo "$root/build/web/site"
