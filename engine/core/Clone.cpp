#include "engine/core/Clone.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct ComponentPair {
    const Component* original;
    Component* clone;
    const TypeInfo* info;
};

class HierarchyCloner : public CloneMap {
public:
    Object* Map(Object* original) const override {
        auto it = _map.find(original);
        return it == _map.end() ? original : it->second;
    }

    std::unique_ptr<GameObject> Run(const GameObject& original) {
        auto root = CopyObject(original);
        // Fields last: by now every part of the clone exists, so references inside can be re-pointed.
        for (const ComponentPair& p : _pairs)
            for (const TypeInfo* t : p.info->Chain()) {
                const void* src = t->Cast(p.original);
                void* dst = t->Cast(p.clone);
                for (const FieldInfo& f : t->OwnFields()) f.copy(src, dst, *this);
            }
        return root;
    }

private:
    std::unique_ptr<GameObject> CopyObject(const GameObject& src) {
        auto dst = GameObject::CreateDetached(src.Name());
        dst->SetTag(src.Tag());
        dst->SetLayer(src.Layer());
        dst->SetActive(src.ActiveSelf());
        const TypeRegistry& reg = TypeRegistry::Instance();
        Transform* st = src.GetTransform();
        if (typeid(*st) != typeid(Transform)) CopyComponent(reg, src, *st, *dst);
        Transform* dt = dst->GetTransform();
        dt->SetLocalPosition(st->LocalPosition());
        dt->SetLocalRotation(st->LocalRotation());
        dt->SetLocalScale(st->LocalScale());
        _map.emplace(&src, dst.get());
        _map.emplace(st, dt);
        for (const auto& c : src.Components())
            if (c.get() != st) CopyComponent(reg, src, *c, *dst);
        for (const auto& ch : src.Children()) GameObject::Attach(CopyObject(*ch), *dst->GetTransform(), false);
        return dst;
    }

    void CopyComponent(const TypeRegistry& reg, const GameObject& owner, const Component& c, GameObject& dst) {
        const TypeInfo* info = reg.Of(c);
        std::unique_ptr<Component> made = info ? info->CreateComponent() : nullptr;
        if (!made) {
            Log::Error("cannot clone a component of '{}': its class {} is not registered with a factory", owner.Name(),
                       detail::Demangle(typeid(c).name()));
            return;
        }
        Component* added = dst.AddComponent(std::move(made));
        _map.emplace(&c, added);
        _pairs.push_back({&c, added, info});
    }

    std::unordered_map<const Object*, Object*> _map;
    std::vector<ComponentPair> _pairs;
};

Scene* TargetScene() {
    Engine* e = Engine::CurrentOrNull();
    Scene* s = e ? e->Scenes().GetActiveScene() : nullptr;
    if (!s) Log::Error("Instantiate needs a running engine with an active scene");
    return s;
}

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    HierarchyCloner cloner;
    return cloner.Run(original);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    Scene* scene = parent ? nullptr : TargetScene();
    if (!parent && !scene) return nullptr;
    auto clone = CloneDetached(original);
    clone->SetName(original.Name() + "(Clone)");
    Transform* t = clone->GetTransform();
    // A clone keeps the original's place in the world unless it is put under a parent in local terms.
    if (!parent || worldPositionStays) {
        const Transform* ot = original.GetTransform();
        t->SetLocalPosition(ot->Position());
        t->SetLocalRotation(ot->Rotation());
    }
    if (parent) return GameObject::Attach(std::move(clone), *parent, worldPositionStays);
    return GameObject::Attach(std::move(clone), *scene);
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    Scene* scene = parent ? nullptr : TargetScene();
    if (!parent && !scene) return nullptr;
    auto clone = CloneDetached(original);
    clone->SetName(original.Name() + "(Clone)");
    clone->GetTransform()->SetLocalPosition(position);
    clone->GetTransform()->SetLocalRotation(rotation);
    if (parent) return GameObject::Attach(std::move(clone), *parent, true);
    return GameObject::Attach(std::move(clone), *scene);
}

}  // namespace engine
