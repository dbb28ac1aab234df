/*
 * Finds parts by relative path and resets objects under a parent; the GameObject overloads pass on
 * their transform, or null, so the Transform overloads hold the work and the null checks.
 */
#include "game/helpers/HelperFunc.h"

#include "engine/ui/Image.h"

#include <cmath>

engine::GameObject* HelperFunc::FindGo(const engine::Transform* tr, std::string_view goName) {
    engine::Transform* found = tr ? tr->Find(goName) : nullptr;
    if (!found) {
        engine::Log::Warning("cann't find go, name={} ", goName);
        return nullptr;
    }
    return found->GetGameObject();
}

engine::GameObject* HelperFunc::FindGo(const engine::GameObject* go, std::string_view goName) {
    return FindGo(go ? go->GetTransform() : nullptr, goName);
}

engine::Image* HelperFunc::FindImage(const engine::Transform* tr, std::string_view imgName) {
    engine::Transform* found = tr ? tr->Find(imgName) : nullptr;
    engine::Image* image = found ? found->GetComponent<engine::Image>() : nullptr;
    if (!image) engine::Log::Error("cann't find Image, imgName={} ", imgName);
    return image;
}

engine::Image* HelperFunc::FindImage(const engine::GameObject* go, std::string_view imgName) {
    return FindImage(go ? go->GetTransform() : nullptr, imgName);
}

void HelperFunc::InitLocalTrans(engine::GameObject* go, engine::Transform* parent) {
    if (!go) return;
    engine::Transform* t = go->GetTransform();
    t->SetParent(parent, true);
    // Local values count from the parent, so the parent is set first; the quaternion takes w
    // first, which makes (1, 0, 0, 0) no turn.
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
}

void HelperFunc::InitLocalTrans(engine::GameObject* go, engine::GameObject* parent) {
    InitLocalTrans(go, parent ? parent->GetTransform() : nullptr);
}

// Both ends count: 1.5 against 1.0 with val1 0.5 is true. A negative val1 or a NaN never gives
// true.
bool HelperFunc::IsEqual(float val, float targetVal, float val1) { return std::fabs(val - targetVal) <= val1; }
