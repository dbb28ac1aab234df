#include "engine/render/GLContext.h"

#include "engine/core/Log.h"
#include "engine/render/GL.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
// Mesa's drivers (and the LLVM inside llvmpipe) are not made to be unloaded and loaded again in
// one process: they leave allocations behind and re-initialise badly. Once a context has loaded
// them, they stay mapped for the rest of the run, whatever contexts come and go.
int PinOne(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name == nullptr || name[0] == '\0') return 0;
    static const char* const kDrivers[] = {"_dri.so", "libEGL", "libGLX", "libGLdispatch", "libglapi", "libgallium", "libLLVM"};
    for (const char* part : kDrivers)
        if (std::strstr(name, part) != nullptr) {
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // only marks; the handle count is harmless
            break;
        }
    return 0;
}
#endif

#ifndef __EMSCRIPTEN__
void PinDriverLibraries() { dl_iterate_phdr(&PinOne, nullptr); }
#else
void PinDriverLibraries() {}  // the browser's GL is no library of the program's
#endif

}  // namespace

std::unique_ptr<GLContext> GLContext::CreateOffscreen(GLFlavour flavour) {
    // A host that already opened video (the window host) keeps its driver; otherwise the offscreen
    // driver needs no display. An SDL_VIDEODRIVER set in the environment still wins over the hint.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("GLContext: cannot start SDL video: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_ResetAttributes();
    if (flavour == GLFlavour::ES30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<GLContext> ctx(new GLContext());
    ctx->_flavour = flavour;
    ctx->_window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (ctx->_window == nullptr) {
        Log::Error("GLContext: cannot create a window for the context: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    ctx->_context = SDL_GL_CreateContext(ctx->_window);
    if (ctx->_context == nullptr) {
        Log::Error("GLContext: cannot create an OpenGL context: {}", SDL_GetError());
        return nullptr;  // the destructor closes the window and video
    }
    PinDriverLibraries();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ctx->_description = std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
    return ctx;
}

GLContext::~GLContext() {
    if (_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool GLContext::MakeCurrent() {
    if (SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) != 0) {
        Log::Error("GLContext: cannot make the context current: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
