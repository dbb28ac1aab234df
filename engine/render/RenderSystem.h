#pragma once
#include <functional>
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/render/GLContext.h"
#include "engine/render/Pixels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class RenderTarget;
class RenderDevice;

/// Figures of the last frame drawn (all cameras together).
struct RenderStats {
    int DrawCalls = 0;             ///< glDraw* calls, shadow pass included
    int ShadowDrawCalls = 0;       ///< of those, the ones of the shadow pass
    int Instances = 0;             ///< meshes, sprites and particles drawn
    int Cameras = 0;               ///< cameras drawn
    double CpuMilliseconds = 0.0;  ///< processor time of the drawing thread preparing and submitting the draws
    /// Of that, the time spent inside the calls that fill pixels (glDraw* and glClear): on a
    /// hardware driver they only queue work, on a software rasteriser (llvmpipe) they do it.
    double DrawCallMilliseconds = 0.0;
    /// Of that, the engine's own work with no GL call in it: gathering renderers, batching,
    /// sorting and packing instance data. What remains is the driver's (state and buffer calls).
    double PrepareMilliseconds = 0.0;
    /// What each call drew ("shadow Cube Board", "opaque Sphere Left_1 x40"), in order; filled only
    /// while the render system is asked to name its calls, so a normal frame allocates nothing.
    std::vector<std::string>* Names = nullptr;
};

/// The renderer as a frame-loop system: draws every enabled camera in depth order. It needs the
/// host's GL context to be current when it is made and whenever it draws.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(GLFlavour flavour = GLFlavour::Desktop33);
    ~RenderSystem() override;

    /// The render system of the current engine, or null.
    static RenderSystem* Current();
    /// False when the shaders could not be built (logged).
    bool Valid() const;

    /// Whether the frame loop's render step draws to the default framebuffer (the window host);
    /// off by default, so a headless run draws only when a picture is asked for.
    void SetAutoRender(bool on) { _autoRender = on; }
    bool AutoRender() const { return _autoRender; }
    void OnRender() override;

    /// Draws all cameras into a framebuffer (0: the default one) of the screen's size.
    void RenderFrame(unsigned framebuffer = 0);
    /// Draws all cameras into an offscreen picture of the screen's size and reads it back.
    Pixels CaptureScreen();
    /// Draws one camera into a target and reads back a rectangle of it (pixels, origin bottom left).
    Pixels CaptureCamera(Camera& camera, int x, int y, int width, int height);
    /// Draws one camera into a target of its own (the camera's target size is the target's).
    void RenderCamera(Camera& camera, RenderTarget& target);
    /// Figures of the last frame or capture.
    const RenderStats& LastFrameStats() const { return _stats; }
    /// Whether the next frames keep a line per draw call (for --stats and the level benchmark).
    void SetNameDrawCalls(bool on) { _nameCalls = on; }
    /// The lines of the last frame's calls, when asked for.
    const std::vector<std::string>& LastDrawCallNames() const { return _names; }

    /// Something drawn over every screen frame and screen capture after the cameras (the interface),
    /// given the framebuffer's size; it stays while the connection lives.
    [[nodiscard]] Connection AddOverlay(std::function<void(int width, int height)> draw);

private:
    /// Each camera into its own target or the framebuffer, in depth order; false when none drew
    /// on the screen.
    bool DrawCameras(unsigned framebuffer);
    /// The overlays over the whole framebuffer, after the cameras.
    void DrawOverlays(unsigned framebuffer);

    Signal<int, int> _overlays;
    std::unique_ptr<RenderDevice> _device;
    bool _autoRender = false;
    bool _nameCalls = false;
    RenderStats _stats;
    std::vector<std::string> _names;
};

}  // namespace engine
