#pragma once
#include "engine/render/GLContext.h"

#include <memory>

namespace engine::test {

/// One offscreen desktop context for the whole test program, made current on each call.
inline GLContext* SharedGL() {
    static std::unique_ptr<GLContext> ctx = GLContext::CreateOffscreen(GLFlavour::Desktop33);
    if (ctx) ctx->MakeCurrent();
    return ctx.get();
}

}  // namespace engine::test
