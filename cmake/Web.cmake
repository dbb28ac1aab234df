# Settings of the browser build (emcmake cmake). The program becomes gluesort.html, .js and .wasm.
#
# C++ exceptions are on, as wasm exceptions (every current browser and node have them): the
# option parser reports a bad value by throwing, and the page must go on with the default.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# emcc's optimiser runs on node with Debian's acorn, which only Debian's own node finds by itself.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
