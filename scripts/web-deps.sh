#!/usr/bin/env bash
# Builds the C and C++ libraries the web build links, from Debian's own source packages, with
# Debian's emscripten, into one prefix that the web build's CMake is pointed at:
#
#   scripts/web-deps.sh [CACHE]        (CACHE defaults to build/web-deps)
#
#   CACHE/src/            the source packages as apt-get source fetched them, unpacked with
#                         Debian's patches applied
#   CACHE/<lib>-<version>/  each library's build folder
#   CACHE/<lib>-<version>.stamp  written once that library is installed; its text is the recipe
#                         it was built with, so a changed recipe builds it again and nothing else
#   CACHE/prefix/         headers, static archives, pkg-config and CMake files
#
# Emscripten's own ports would download their sources, which nothing here can; and the desktop
# build's libraries are Debian's, so building the same sources keeps both builds on one version
# (the script refuses an SDL2 or Bullet that differs from the desktop's). Only libraries are built:
# no tools, tests, docs or shared objects. Run by the web build steps; a second run costs a second.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=$(realpath -m "${1:-$root/build/web-deps}")
prefix=$cache/prefix
src=$cache/src
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
mkdir -p "$prefix" "$src"

for tool in emcc emcmake emconfigure emmake emar dpkg-source; do
  command -v "$tool" >/dev/null || { echo "web-deps: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# The versions the desktop build links, which the web build must match.
desktop_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null | sed -E 's/^[0-9]+://; s/[-+].*$//'; }
want_sdl2=$(desktop_version libsdl2-dev)
want_bullet=$(desktop_version libbullet-dev)

# fetch SOURCE_PACKAGE: unpacks Debian's source of a package (once) and prints its folder.
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" -print -quit)
  if [ -z "$dir" ]; then
    local dl=$src/.download-$pkg
    rm -rf "$dl" && mkdir -p "$dl"
    # --download-only then dpkg-source: the unpacking needs no build dependencies and no root.
    (cd "$dl" && apt-get source -qq --download-only "$pkg" >"$dl.log" 2>&1) || {
      cat "$dl.log" >&2
      echo "web-deps: apt-get source $pkg failed; is there a deb-src entry? (scripts/setup.sh adds one)" >&2
      exit 1
    }
    local dsc
    dsc=$(ls "$dl"/*.dsc | head -1)
    (cd "$dl" && dpkg-source --no-check -x "$dsc" >/dev/null)
    dir=$(find "$dl" -mindepth 1 -maxdepth 1 -type d -print -quit)
    local version
    version=$(basename "$dsc" .dsc | sed -E "s/^${pkg}_//; s/^[0-9]+://; s/[-+].*$//")
    mv "$dir" "$src/$pkg-$version"
    rm -rf "$dl" "$dl.log"
    dir=$src/$pkg-$version
  fi
  echo "$dir"
}

version_of() { basename "$1" | sed -E 's/^.*-([0-9][^-]*)$/\1/'; }

# built NAME VERSION RECIPE: true when the stamp says this recipe is installed.
built() { [ -f "$cache/$1-$2.stamp" ] && [ "$(cat "$cache/$1-$2.stamp")" = "$3" ]; }
stamp() { printf '%s' "$3" >"$cache/$1-$2.stamp"; echo "web-deps: $1 $2 built in $((SECONDS - started)) s"; }

# emcmake's own choice of emulator passes node a flag that node 20 refuses, which fails every
# program a configure step runs; node 20 runs emscripten 3.1.6's programs without its fetch.
emulator="$(command -v node);--no-experimental-fetch"
cmake_args=("-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_LIBDIR=lib
            -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -Wno-dev)
# emcc's optimiser runs on node with Debian's acorn, which lives where only Debian's own node
# looks by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=

# cmake_lib NAME SOURCE_PACKAGE [CMAKE ARGS...] [-- TARGETS...]: configure, build, install.
cmake_lib() {
  local name=$1 pkg=$2; shift 2
  local args=() targets=()
  while (($#)); do
    if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
    args+=("$1"); shift
  done
  local dir version recipe
  dir=$(fetch "$pkg"); version=$(version_of "$dir")
  recipe="cmake ${args[*]} ${targets[*]}"
  built "$name" "$version" "$recipe" && return 0
  started=$SECONDS
  echo "web-deps: building $name $version"
  local b=$cache/$name-$version
  rm -rf "$b"
  emcmake cmake -S "$dir" -B "$b" "${cmake_args[@]}" "${args[@]}" >"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  if ((${#targets[@]})); then
    cmake --build "$b" -j "$jobs" --target "${targets[@]}" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  else
    cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
    cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  fi
  stamp "$name" "$version" "$recipe"
}

# zlib: its CMake file always adds the shared library, so its own configure script builds it.
zlib() {
  local dir version recipe="configure --static"
  dir=$(fetch zlib); version=$(version_of "$dir")
  built zlib "$version" "$recipe" && return 0
  started=$SECONDS
  echo "web-deps: building zlib $version"
  local b=$cache/zlib-$version
  rm -rf "$b" && cp -r "$dir" "$b"
  (cd "$b" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a &&
     emmake make install) >"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  stamp zlib "$version" "$recipe"
}

# SQLite: Debian ships the full source tree, whose amalgamation (one sqlite3.c) is made with the
# machine's own compiler and tclsh; only that one file is compiled for the web.
sqlite() {
  local dir version
  local flags="-O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0"
  local recipe="amalgamation $flags"
  dir=$(fetch sqlite3); version=$(version_of "$dir")
  built sqlite "$version" "$recipe" && return 0
  started=$SECONDS
  echo "web-deps: building sqlite $version"
  local b=$cache/sqlite-$version
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$dir/configure" --disable-tcl --disable-readline --disable-shared >/dev/null &&
     make -j "$jobs" sqlite3.c &&
     emcc $flags -c sqlite3.c -o sqlite3.o && emar rcs libsqlite3.a sqlite3.o) >"$b.log" 2>&1 ||
    { tail -30 "$b.log" >&2; exit 1; }
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  cp "$b/libsqlite3.a" "$prefix/lib/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
  stamp sqlite "$version" "$recipe"
}

# nettle: only libnettle (hashes, HMAC, ciphers, base64); no assembler, no public-key half. Its
# install rules would run autoheader for the patched configure.ac; the made files are kept as they are.
nettle() {
  local dir version
  local recipe="configure --disable-assembler --disable-shared --disable-public-key --disable-openssl --disable-documentation"
  dir=$(fetch nettle); version=$(version_of "$dir")
  built nettle "$version" "$recipe" && return 0
  started=$SECONDS
  echo "web-deps: building nettle $version"
  local b=$cache/nettle-$version
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && CC_FOR_BUILD=cc emconfigure "$dir/configure" --prefix="$prefix" --libdir="$prefix/lib" \
       --host="$(cross_host "$dir")" --disable-assembler --disable-shared --disable-public-key --disable-openssl \
       --disable-documentation --disable-fat &&
     emmake make -j "$jobs" libnettle.a &&
     emmake make -o stamp-h.in -o config.h.in -o config.status -o Makefile \
       install-headers install-static install-pkgconfig) >"$b.log" 2>&1 ||
    { tail -30 "$b.log" >&2; exit 1; }
  stamp nettle "$version" "$recipe"
}

# libjpeg-turbo: the turbojpeg archive alone (it holds the codec); its tools are never built.
# Its size probes run programs; the sizes of wasm32 are given, so no emulator decides them.
jpeg() {
  local dir version recipe="cmake turbojpeg-static nosimd size_t=4"
  dir=$(fetch libjpeg-turbo); version=$(version_of "$dir")
  built jpeg "$version" "$recipe" && return 0
  started=$SECONDS
  echo "web-deps: building libjpeg-turbo $version"
  local b=$cache/jpeg-$version
  rm -rf "$b"
  (emcmake cmake -S "$dir" -B "$b" "${cmake_args[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
       -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF \
       -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 &&
     cmake --build "$b" -j "$jobs" --target turbojpeg-static) >"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  cp "$dir/turbojpeg.h" "$prefix/include/"
  cp "$b/libturbojpeg.a" "$prefix/lib/"
  cat >"$prefix/lib/pkgconfig/libturbojpeg.pc" <<EOF
prefix=$prefix
Name: libturbojpeg
Description: A SIMD-accelerated JPEG codec that provides the TurboJPEG API
Version: $version
Libs: -L\${prefix}/lib -lturbojpeg
Cflags: -I\${prefix}/include
EOF
  stamp jpeg "$version" "$recipe"
}

# autotools_lib NAME SOURCE_PACKAGE [CONFIGURE ARGS...] [-- SUBDIRS...]: a release tarball's
# configure script, run out of tree (its type-size probes compile only, so they hold across);
# only the given folders are built and installed, with the pkg-config file of the top folder.
autotools_lib() {
  local name=$1 pkg=$2; shift 2
  local args=() make_args=()
  while (($#)); do
    if [ "$1" = "--" ]; then shift; make_args=("$@"); break; fi
    args+=("$1"); shift
  done
  local dir version recipe
  dir=$(fetch "$pkg"); version=$(version_of "$dir")
  recipe="configure ${args[*]} ${make_args[*]}"
  built "$name" "$version" "$recipe" && return 0
  started=$SECONDS
  echo "web-deps: building $name $version"
  local b=$cache/$name-$version
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && emconfigure "$dir/configure" --host="$(cross_host "$dir")" --prefix="$prefix" --libdir="$prefix/lib" --disable-shared \
       --enable-static "${args[@]}" &&
     for d in "${make_args[@]}"; do emmake make -C "$d" -j "$jobs" && emmake make -C "$d" install || exit 1; done &&
     emmake make install-pkgconfigDATA) >"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  stamp "$name" "$version" "$recipe"
}

# cross_host DIR: the --host a configure script gets. Their config.sub files are too old to know
# emscripten, so it is a 32-bit Linux of wasm32 where they know that CPU, otherwise of i686 (the
# same sizes); no package here picks code by CPU once its assembler is off.
cross_host() {
  local sub
  sub=$(find "$1" -maxdepth 2 -name config.sub -print -quit)
  if [ -n "$sub" ] && sh "$sub" wasm32-unknown-linux-gnu >/dev/null 2>&1; then echo wasm32-unknown-linux-gnu
  else echo i686-pc-linux-gnu; fi
}

check_version() {
  local name=$1 want=$2 dir
  dir=$(fetch "$3")
  if [ -n "$want" ] && [ "$(version_of "$dir")" != "$want" ]; then
    echo "web-deps: Debian's $3 source is $(version_of "$dir") but the desktop build links $want" >&2
    exit 1
  fi
}

check_version sdl2 "$want_sdl2" libsdl2
check_version bullet "$want_bullet" bullet

zlib
cmake_lib png libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_FILES=OFF -DZLIB_ROOT="$prefix"
jpeg
# libogg's and libvorbis's CMake files probe type sizes by running programs; their configure
# scripts find them by compiling alone, which holds for any target.
autotools_lib ogg libogg -- src include
autotools_lib vorbis libvorbis --with-ogg="$prefix" --disable-docs --disable-examples --disable-oggtest -- include lib
# FreeType on the zlib above, as Debian's is: without it, it compiles its own copy of zlib's
# functions under the same names.
cmake_lib freetype freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
sqlite
nettle
# libzip reads the packed asset store; stored and deflated entries need only zlib. CMake's
# check_type_size reads its answers out of the probe's binary, which a wasm binary does not
# hold where it looks (every size came out as 7), so wasm32's sizes are given.
wasm32_sizes=()
for t in INT8_T:1 UINT8_T:1 INT16_T:2 UINT16_T:2 INT32_T:4 UINT32_T:4 INT64_T:8 UINT64_T:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  wasm32_sizes+=("-DHAVE_${t%%:*}_LIBZIP=TRUE" "-D${t%%:*}_LIBZIP=${t##*:}")
done
wasm32_sizes+=(-DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4)
cmake_lib zip libzip "${wasm32_sizes[@]}" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF \
  -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_ROOT="$prefix"
# SDL2 without threads: an ordinary static host gives a page no cross-origin isolation, so no
# shared memory for workers; the emscripten backends need none.
cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
# SDL2_mixer plays our WAV clips; every decoder we do not ship is off.
cmake_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_INSTALL=ON
# Bullet in single precision, as Debian's desktop library (and its bullet.pc) is.
cmake_lib bullet bullet -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

echo "web-deps: libraries ready in $prefix"
