#include "engine/render/RenderSystem.h"

#include "engine/core/CpuClock.h"
#include "engine/render/GL.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

// Adds the thread's processor time between construction and scope exit to the referenced figure,
// in milliseconds. The referenced double must outlive the timer.
class CpuTimer {
public:
    explicit CpuTimer(double& out) : _out(out), _start(ThreadCpuSeconds()) {}
    ~CpuTimer() { _out += (ThreadCpuSeconds() - _start) * 1000.0; }

private:
    double& _out;
    double _start;
};

// Cameras by depth; equal depths keep the order they were enabled in.
std::vector<Camera*> SortedCameras() {
    std::vector<Camera*> cams = Camera::AllCameras();
    // The sort must be stable: depths 1, 0, 1 give the second camera, then the first, then the
    // third. It works on a local copy, so the camera list itself keeps its order.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    return cams;
}

}  // namespace

RenderSystem::RenderSystem(GLFlavour flavour) : _device(std::make_unique<RenderDevice>(flavour)) {}

// Defined here because destroying the unique_ptr needs the complete RenderDevice type, which the
// header only forward-declares.
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

bool RenderSystem::Valid() const { return _device && _device->Valid(); }

void RenderSystem::OnRender() {
    if (_autoRender) RenderFrame(0);
}

void RenderSystem::RenderFrame(unsigned framebuffer) {
    _stats = {};
    _names.clear();
    if (_nameCalls) _stats.Names = &_names;
    if (!Valid()) return;
    CpuTimer timer(_stats.CpuMilliseconds);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!DrawCameras(framebuffer)) {
        // With no camera on the screen it still shows something defined rather than last frame.
        glViewport(0, 0, Screen::Width(), Screen::Height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawOverlays(framebuffer);
}

bool RenderSystem::DrawCameras(unsigned framebuffer) {
    bool onScreen = false;
    for (Camera* c : SortedCameras()) {
        if (c->TargetTexture()) {
            RenderTarget& t = *c->TargetTexture();
            if (!t.Valid()) continue;
            t.Bind();
            _device->DrawCamera(*c, t.Width(), t.Height(), _stats);
            // DrawCamera draws into whatever is bound, so the frame's framebuffer must be back
            // before the next camera without a target.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            continue;
        }
        _device->DrawCamera(*c, Screen::Width(), Screen::Height(), _stats);
        onScreen = true;
    }
    return onScreen;
}

void RenderSystem::DrawOverlays(unsigned framebuffer) {
    if (_overlays.Count() == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The last camera may have left the viewport at its own target's size.
    glViewport(0, 0, Screen::Width(), Screen::Height());
    _overlays.Emit(Screen::Width(), Screen::Height());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

Connection RenderSystem::AddOverlay(std::function<void(int width, int height)> draw) {
    return _overlays.Connect(std::move(draw));
}

Pixels RenderSystem::CaptureScreen() {
    if (!Valid()) return {};
    RenderTarget target(Screen::Width(), Screen::Height());
    if (!target.Valid()) return {};
    RenderFrame(target.Framebuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target.Read();
}

void RenderSystem::RenderCamera(Camera& camera, RenderTarget& target) {
    _stats = {};
    _names.clear();
    if (_nameCalls) _stats.Names = &_names;
    if (!Valid() || !target.Valid()) return;
    CpuTimer timer(_stats.CpuMilliseconds);
    // The camera measures its screen by its target while it draws into it.
    auto previous = camera.TargetTexture();
    struct NoDelete {
        void operator()(RenderTarget*) const {}
    };
    camera.SetTargetTexture(std::shared_ptr<RenderTarget>(&target, NoDelete{}));
    target.Bind();
    _device->DrawCamera(camera, target.Width(), target.Height(), _stats);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    camera.SetTargetTexture(std::move(previous));
}

Pixels RenderSystem::CaptureCamera(Camera& camera, int x, int y, int width, int height) {
    if (!Valid()) return {};
    RenderTarget target(Screen::Width(), Screen::Height());
    if (!target.Valid()) return {};
    RenderCamera(camera, target);
    return target.Read(x, y, width, height);
}

}  // namespace engine
