#include "engine/render/RenderTarget.h"

#include "engine/core/Log.h"
#include "engine/render/GL.h"

#include <algorithm>

namespace engine {

RenderTarget::RenderTarget(int width, int height, bool withDepth) : _width(width), _height(height) {
    if (width <= 0 || height <= 0) {
        Log::Error("RenderTarget: bad size {}x{}", width, height);
        // With zero size and all GL names still 0, Valid() is false, reads come back empty and the
        // destructor has nothing to delete.
        _width = _height = 0;
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with only level 0 allocated, the texture would
    // be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is examined, so the caller's binding survives both outcomes.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTarget: framebuffer incomplete (0x{:x})", status);
        // Only the framebuffer goes here; the texture and depth buffer stay until the destructor.
        glDeleteFramebuffers(1, &_fbo);
        _fbo = 0;
    }
}

RenderTarget::~RenderTarget() {
    if (_fbo != 0) glDeleteFramebuffers(1, &_fbo);
    if (_color != 0) glDeleteTextures(1, &_color);
    if (_depth != 0) glDeleteRenderbuffers(1, &_depth);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
}

Pixels RenderTarget::Read() const { return Read(0, 0, _width, _height); }

Pixels RenderTarget::Read(int x, int y, int width, int height) const {
    Pixels out;
    // Both edges are clamped rather than the size: on a target 100 wide, x = -10 with width 30
    // gives edges 0 and 20, so 20 columns are returned. The result can thus be smaller than asked
    // for, and is empty when nothing overlaps.
    const int x0 = std::clamp(x, 0, _width), y0 = std::clamp(y, 0, _height);
    const int x1 = std::clamp(x + width, 0, _width), y1 = std::clamp(y + height, 0, _height);
    if (!Valid() || x1 <= x0 || y1 <= y0) return out;
    out.Width = x1 - x0;
    out.Height = y1 - y0;
    out.Rgba.resize(static_cast<size_t>(out.Width) * static_cast<size_t>(out.Height) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    // Rows are packed without padding, matching the buffer sized above; the setting stays in
    // effect afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, out.Width, out.Height, GL_RGBA, GL_UNSIGNED_BYTE, out.Rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return out;
}

}  // namespace engine
