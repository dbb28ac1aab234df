#!/usr/bin/env bash
# Builds the probe page into OUT (index.html, .js, .wasm) with the system's emscripten.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:?usage: build.sh OUT}
mkdir -p "$out"
# Debian's emscripten runs its JavaScript tools on node, which finds Debian's acorn only there.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
em++ -std=c++20 -O2 -I"$root" \
  "$here/probe.cpp" "$root/engine/platform/StorageSync.cpp" \
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -lidbfs.js \
  --pre-js "$root/engine/platform/web/persistent-storage.js" \
  -o "$out/probe.js"
# The page is ours as it is: emscripten 3.1.6's HTML minifier step fails on Debian 12.
cp "$here/index.html" "$out/index.html"
