#include "game/helpers/HelperFunc.h"

#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Pixels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"

namespace {

engine::RenderSystem* Renderer() {
    engine::RenderSystem* r = engine::RenderSystem::Current();
    if (!r || !r->Valid()) {
        engine::Log::Error("HelperFunc cannot capture a camera without a renderer");
        return nullptr;
    }
    return r;
}

std::shared_ptr<engine::Texture> ToTexture(const engine::Pixels& px) {
    if (px.Empty()) return nullptr;
    return std::make_shared<engine::Texture>(px.Width, px.Height, px.Rgba);
}

// Drops the fraction toward zero: 10.9 gives 10.
int Px(float v) { return static_cast<int>(v); }

}  // namespace

std::map<std::string, std::any> HelperFunc::ToObjects(const std::map<std::string, std::string>& dic) {
    std::map<std::string, std::any> out;
    // Each any holds a std::string, so std::any_cast must name that type.
    for (const auto& [k, v] : dic) out.emplace(k, v);
    return out;
}

std::shared_ptr<engine::Texture> HelperFunc::CaptureScreen(engine::Camera* came, const engine::PixelRect& r) {
    engine::RenderSystem* renderer = Renderer();
    if (!came || !renderer) return nullptr;
    engine::GameObject* go = came->GetGameObject();
    go->SetActive(true);
    // Screen-sized, so the rectangle is read in screen pixels.
    engine::RenderTarget target(engine::Screen::Width(), engine::Screen::Height(), true);
    renderer->RenderCamera(*came, target);
    std::shared_ptr<engine::Texture> shot = ToTexture(target.Read(Px(r.x), Px(r.y), Px(r.width), Px(r.height)));
    // Switched off even when it was on before the call.
    go->SetActive(false);
    return shot;
}

std::shared_ptr<engine::Texture> HelperFunc::CaptureCamera(engine::Camera* camera, engine::Camera* camera2,
                                                           const engine::PixelRect& rect) {
    engine::RenderSystem* renderer = Renderer();
    if (!camera || !camera2 || !renderer) return nullptr;
    engine::RenderTarget target(Px(rect.width), Px(rect.height), false);
    renderer->RenderCamera(*camera2, target);
    renderer->RenderCamera(*camera, target);
    return ToTexture(target.Read(Px(rect.x), Px(rect.y), Px(rect.width), Px(rect.height)));
}
