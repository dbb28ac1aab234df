#include "game/ui/UIButtonEffect.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

GLUESORT_REGISTER_COMPONENT(UIButtonEffect, engine::Behaviour);

void UIButtonEffect::SetMaskAlpha(float a) {
    // Without an overlay this does nothing, so the same sequence serves buttons with and without
    // the flash.
    if (engine::Image* mask = _maskImage.Get()) mask->SetColor(engine::Color(1.0f, 1.0f, 1.0f, a));
}

void UIButtonEffect::SetButtonScale(float s) { GetTransform()->SetLocalScale(glm::vec3(s)); }

void UIButtonEffect::Initi() {
    engine::Transform* button = GetTransform();
    engine::Tween::KillTarget(button);
    if (!_flowlightMat) {
        if (engine::AssetStore* store = engine::AssetStore::Current())
            _flowlightMat = store->Load<engine::Material>("Flowlight");
        if (!_flowlightMat) engine::Log::Error("UIButtonEffect: no material Flowlight");
    }
    if (!_mask && IsNeedMask) {
        engine::GameObject* mask = engine::GameObject::Create("Mask", button);
        auto* image = mask->AddComponent<engine::Image>();
        image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        image->SetRaycastTarget(false);
        auto* rt = mask->GetComponent<engine::RectTransform>();
        rt->SetLocalScale(glm::vec3(1.0f));
        rt->SetLocalPosition(glm::vec3(0.0f));
        if (auto* own = dynamic_cast<engine::RectTransform*>(button)) rt->SetSizeDelta(own->SizeDelta());
        _mask = mask;
        _maskImage = image;
    }
    if (_sequence.IsActive()) _sequence.Kill();
    if (!_image) _image = GetComponent<engine::Image>();

    engine::Ref<UIButtonEffect> self(this);
    auto withSelf = [self](auto fn) {
        return [self, fn](auto... args) {
            if (UIButtonEffect* e = self.Get()) fn(*e, args...);
        };
    };
    _sequence = engine::Sequence::Create();
    _sequence.AppendInterval(0.1f);
    _sequence.AppendCallback(withSelf([](UIButtonEffect& e) {
        if (engine::Image* img = e._image.Get()) img->SetMaterial(_flowlightMat);
    }));
    _sequence.Append(engine::Tween::To([] { return 0.0f; }, withSelf([](UIButtonEffect& e, float v) {
                                           if (engine::Image* img = e._image.Get())
                                               if (const auto& m = img->GetMaterial()) m->SetFloat("_XOffset", v);
                                       }),
                                       1.08f, 1.0f));
    _sequence.AppendCallback(withSelf([](UIButtonEffect& e) {
        e.SetMaskAlpha(0.0f);
        if (engine::Image* img = e._image.Get()) img->SetMaterial(nullptr);
    }));
    _sequence.Append(engine::Tween::Scale(button, 0.9f, 0.2f));
    _sequence.Append(engine::Tween::To([] { return 0.0f; }, withSelf([](UIButtonEffect& e, float t) {
                                           const float a = t / 5.0f;
                                           e.SetMaskAlpha(a);
                                           e.SetButtonScale(1.0f + 0.3f * a);
                                       }),
                                       5.0f, 0.2f));
    _sequence.Append(engine::Tween::To([] { return 0.0f; }, withSelf([](UIButtonEffect& e, float t) {
                                           const float a = t / 5.0f;
                                           e.SetMaskAlpha(1.0f - a);
                                           e.SetButtonScale(1.3f - 0.4f * a);
                                       }),
                                       5.0f, 0.2f));
    _sequence.Append(engine::Tween::Scale(button, 1.0f, 0.2f));
    _sequence.AppendInterval(0.5f);
    _sequence.SetLoops(-1);
}

void UIButtonEffect::OnDestroy() {
    if (_sequence.IsActive()) _sequence.Kill();
}
