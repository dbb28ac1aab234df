#pragma once
// The desktop finds OpenGL's functions through libepoxy. In the browser, WebGL2 is OpenGL ES 3.0,
// whose functions emscripten links directly from its own headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
