# Settings of the browser build (emcmake cmake). The program becomes gluesort.html, .js and .wasm.
#
# C++ exceptions are on, as wasm exceptions (every current browser and node have them): the
# option parser reports a bad value by throwing, and the page must go on with the default.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Debian's clang 14 takes coroutines from <experimental/coroutine> (engine/core/Coroutine.h) and
# says on every file that LLVM 15 will not; this build stays on 14.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# emcc's optimiser runs on node with Debian's acorn, which only Debian's own node finds by itself.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
