#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with; only what is missing.
# Run by ./play, ./test and bench/run so that there is one list to keep.
set -euo pipefail

GLUESORT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  clang-14 libclang-rt-14-dev            # libFuzzer for the loader fuzz target
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libx11-dev                             # the window's true size under X
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri   # offscreen rendering on Mesa
  libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libspdlog-dev libfmt-dev libfreetype-dev libstb-dev libtweeny-dev libcli11-dev
  libpng-dev libturbojpeg0-dev libvorbis-dev   # picture and sound decoders for asset files
  libzip-dev                             # the packed asset store (zip archives)
  fonts-comfortaa fonts-lato fonts-beteckna fonts-league-spartan   # the interface's fonts (engine/ui)
  librsvg2-bin sox                       # the store's pictures and sounds are made at build (art/)
  nettle-dev libcurl4-gnutls-dev zlib1g-dev   # analytics: signing, HTTP and gzip bodies
  xvfb x11-utils                         # bench/run startup: the windowed start-up under Xvfb
  clang-format-14 clang-tidy-14          # the style and lint checks ./test runs
)

missing=()
for p in "${GLUESORT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt=(apt-get)
  elif command -v sudo >/dev/null 2>&1; then
    apt=(sudo apt-get)
  else
    echo "setup: these Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
