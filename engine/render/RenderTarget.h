#pragma once
#include "engine/render/Pixels.h"

namespace engine {

/// An offscreen framebuffer (RGBA8 colour, optional 24-bit depth) that cameras can draw into.
class RenderTarget {
public:
    /// Allocates the framebuffer in the current context; Valid() tells whether that worked.
    RenderTarget(int width, int height, bool withDepth = true);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// True when the framebuffer is complete.
    bool Valid() const { return _fbo != 0; }
    /// Width in pixels.
    int Width() const { return _width; }
    /// Height in pixels.
    int Height() const { return _height; }
    /// Binds the framebuffer for drawing and sets the viewport to all of it.
    void Bind() const;
    /// The GL framebuffer name.
    unsigned Framebuffer() const { return _fbo; }
    /// The colour texture, for sampling what was drawn.
    unsigned ColorTexture() const { return _color; }
    /// Reads the whole colour buffer back (bottom row first).
    Pixels Read() const;
    /// Reads a rectangle (pixels, origin bottom left), clipped to the target.
    Pixels Read(int x, int y, int width, int height) const;

private:
    int _width = 0;
    int _height = 0;
    unsigned _fbo = 0;
    unsigned _color = 0;
    unsigned _depth = 0;
};

}  // namespace engine
