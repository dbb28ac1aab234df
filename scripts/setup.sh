#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with; only what is missing.
# Run by ./play, ./test and bench/run so that there is one list to keep.
set -euo pipefail

GLUESORT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  clang-14 libclang-rt-14-dev            # libFuzzer for the loader fuzz target
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri   # offscreen rendering on Mesa
  libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libspdlog-dev libfmt-dev libfreetype-dev libstb-dev libtweeny-dev libcli11-dev
  libpng-dev libturbojpeg0-dev libvorbis-dev   # picture and sound decoders for asset files
  libzip-dev                             # the packed asset store (zip archives)
  fonts-comfortaa fonts-lato
  librsvg2-bin sox                       # the store's pictures and sounds are made at build (art/)
  nettle-dev libcurl4-gnutls-dev zlib1g-dev   # analytics: signing, HTTP and gzip bodies
  libfast-float-dev                      # locale-free number parsing that every toolchain has
  emscripten dpkg-dev                    # the web build: its libraries come from Debian's sources
  node-acorn python3                     # emscripten's tools on the machine's Node.js 20; the page's server
  chromium-headless-shell                # the browser tests, driven by npm's playwright-core
)

# The web build compiles its C and C++ libraries from Debian's source packages (scripts/web-deps.sh),
# so apt needs a deb-src entry for the mirror it already installs from.
sources=/etc/apt/sources.list.d/debian.sources
need_update=0
if [ -f "$sources" ] && ! grep -q '^Types:.*deb-src' "$sources"; then
  if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; then
    echo "setup: adding deb-src to $sources"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    # deb822 stanzas list several types on one line, so each 'Types: deb' gains 'deb-src'.
    "${as_root[@]}" sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$sources"
    need_update=1
  fi
fi

missing=()
for p in "${GLUESORT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0 && need_update)); then
  if [ "$(id -u)" -eq 0 ]; then apt-get update -qq; else sudo apt-get update -qq; fi
fi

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

# The browser tests' npm packages, exactly as the lock file has them; again only when it changed.
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
  if command -v npm >/dev/null 2>&1; then
    echo "setup: npm ci in tests/web"
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  else
    echo "setup: npm is missing, so the browser tests cannot run" >&2
    exit 1
  fi
fi
