#include "game/ui/UIHelper.h"

#include "game/resources/Pools.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "engine/ui/UIUtility.h"

#include <memory>

using Assets::Tool::Pools;

namespace {

// Every effect spawns at the origin with an all-zero rotation record, as the code base always has.
const glm::quat kZeroRotation(0.0f, 0.0f, 0.0f, 0.0f);

// The index counts from 0 and must be within the manager's layers, as it is not checked here. Null
// means that there is no manager or that the layer is gone.
engine::RectTransform* Layer(int index) {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->UILayerRects()[static_cast<size_t>(index)].Get() : nullptr;
}

// The tweens' callbacks hold the object by handle: a clone destroyed meanwhile is not returned.
void ReturnToPool(const engine::Ref<engine::GameObject>& obj) {
    if (engine::GameObject* g = obj.Get()) Pools::Despawn(g);
}

// Alpha goes back to 1 first, because a reused object may still be transparent from its last fade.
// The fade takes 1 s after the delay; an object without a CanvasGroup keeps its look.
void Fade(engine::GameObject* obj, float delay) {
    if (auto* group = obj->GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(1.0f);
        engine::UITween::Fade(group, 0.0f, 1.0f).SetDelay(delay);
    }
}

// The world point on the layer's plane under worldPos as the interface camera sees it.
bool OnLayer(const glm::vec3& worldPos, const engine::RectTransform& rect, glm::vec3& p) {
    UIManager* ui = UIManager::Instance();
    engine::Camera* camera = ui ? ui->UICamera() : nullptr;
    if (!camera) return false;
    glm::vec3 screen = camera->WorldToScreenPoint(worldPos);
    // Only the screen x and y are passed on; the depth comes from the rectangle's plane.
    return engine::ui::ScreenToWorldOnRect(rect, {screen.x, screen.y}, camera, p);
}

// A pooled float text, placed where the world point is seen on the layer when it is seen there
// (placed; p its place on the layer), else left where the pool put it.
engine::GameObject* SpawnTextOnLayer(engine::RectTransform* rect, const glm::vec3& worldPos, glm::vec3& p, bool& placed) {
    engine::GameObject* obj = Pools::Spawn("FloatText", glm::vec3(0.0f), kZeroRotation);
    if (!obj) return nullptr;
    placed = rect && OnLayer(worldPos, *rect, p);
    // Scale and position are set after the change of parent, so that they hold whatever the
    // reparenting did to them.
    if (placed) {
        obj->GetTransform()->SetParent(rect, true);
        obj->GetTransform()->SetLocalScale(glm::vec3(1.0f));
        obj->GetTransform()->SetPosition(p);
    }
    return obj;
}

}  // namespace

void UIHelper::SpawnFloatText(const glm::vec3& worldPos, float offset, const engine::Color& color,
                              const std::string& floatString) {
    engine::RectTransform* rect = Layer(1);
    glm::vec3 p(0.0f);
    bool placed = false;
    engine::GameObject* obj = SpawnTextOnLayer(rect, worldPos, p, placed);
    if (!obj) return;
    if (auto* text = obj->GetComponentInChildren<UIText>()) {
        text->SetColor(color);
        text->SetText(floatString);
    }
    Fade(obj, 0.0f);
    engine::Ref<engine::GameObject> handle(obj);
    engine::Tween::MoveY(obj->GetTransform(), p.y + offset, 1.0f).OnComplete([handle] { ReturnToPool(handle); });
}

void UIHelper::SpawnFloatTipText(const glm::vec3& worldPos, float offset, const std::string& floatString) {
    engine::RectTransform* rect = Layer(2);
    glm::vec3 p(0.0f);
    bool placed = false;
    engine::GameObject* obj = SpawnTextOnLayer(rect, worldPos, p, placed);
    if (!obj) return;
    if (placed) obj->GetTransform()->SetAsLastSibling();
    for (UIText* text : obj->GetComponentsInChildren<UIText>()) text->SetText(floatString);
    // The half second of delay plus 1 s of fading ends together with the 1.5 s move below, so the
    // tip is transparent when it returns to the pool.
    Fade(obj, 0.5f);
    engine::Ref<engine::GameObject> handle(obj);
    // The local y goes to the world point's height plus the offset, as the tip always has.
    engine::Tween::LocalMoveY(obj->GetTransform(), p.y + offset, 1.5f).OnComplete([handle] { ReturnToPool(handle); });
}

float UIHelper::CalculateLengthOfText(const std::string& message, engine::Text* tex) {
    return tex ? tex->PreferredWidthOf(message) : 0.0f;
}

void UIHelper::SpawnBreakUpCoin(const glm::vec2& startWorldPoint, const glm::vec3& worldPos, int count,
                                std::function<void()> endCall, int layer) {
    Burst("Effect_Coin", startWorldPoint, {worldPos.x, worldPos.y, 0.0f}, count, std::move(endCall), layer);
}

void UIHelper::SpawnBreakUpRedPacket(const glm::vec2& startWorldPoint, const glm::vec2& screenPoint, int count,
                                     std::function<void()> endCall, int layer) {
    // Without a main camera the packets fly to the world origin.
    glm::vec3 target(0.0f);
    if (engine::Camera* main = engine::Camera::Main()) target = main->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    target.z = 0.0f;
    Burst("Effect_RedPacket", startWorldPoint, target, count, std::move(endCall), layer);
}

// Only the last coin calls back and keeps its copy of endCall; moving it there instead reads to the
// lint as a use after a move, for the loop could come round again.
void UIHelper::Burst(const char* poolName, const glm::vec2& startWorldPoint, const glm::vec3& target, int count,
                     std::function<void()> endCall, int layer) {  // NOLINT(performance-unnecessary-value-param)
    if (count <= 0) return;
    engine::Random& rng = engine::Random::Shared();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* obj = Pools::Spawn(poolName, glm::vec3(0.0f), kZeroRotation);
        if (!obj) continue;
        glm::vec2 scatter = rng.InsideUnitCircle() * 1.2f + startWorldPoint;
        engine::Transform* t = obj->GetTransform();
        t->SetLocalScale(glm::vec3(count == 5 ? 0.7f : 1.0f));
        t->SetPosition({startWorldPoint, 0.0f});
        t->SetLocalEulerAngles({0.0f, 0.0f, rng.Range(0.0f, 360.0f)});
        if (auto* sprite = obj->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingOrder(layer);
        engine::Ref<engine::GameObject> handle(obj);
        bool last = i == count - 1;
        std::function<void()> done = last ? endCall : std::function<void()>();
        engine::Sequence::Create()
            .Append(engine::Tween::Move(t, {scatter, 0.0f}, 0.2f))
            .AppendInterval(0.5f)
            .Append(engine::Tween::Move(t, target, rng.Range(0.3f, 0.6f)))
            .AppendCallback([handle, done] {
                ReturnToPool(handle);
                if (done) done();
            });
    }
}

void UIHelper::SpawnImageTip() {
    engine::GameObject* obj = Pools::Spawn("Prefect", glm::vec3(0.0f), kZeroRotation);
    if (!obj) return;
    if (engine::RectTransform* rect = Layer(2)) obj->GetTransform()->SetParent(rect, true);
    obj->GetTransform()->SetLocalScale(glm::vec3(1.0f));
    obj->GetTransform()->SetPosition(glm::vec3(0.0f));
    if (auto* image = obj->GetComponentInChildren<engine::Image>()) {
        image->SetSprite(AtlasManager::GetAtlasSprite("perfect_en"));
        // The native size is that of the sprite, so the sprite has to be set first.
        image->SetNativeSize();
    }
    Fade(obj, 0.0f);
    engine::Ref<engine::GameObject> handle(obj);
    engine::Tween::LocalMoveY(obj->GetTransform(), 150.0f, 1.0f).OnComplete([handle] { ReturnToPool(handle); });
}
