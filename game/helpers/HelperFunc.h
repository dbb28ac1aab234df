#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <string_view>

namespace engine {
class Image;
}  // namespace engine

/// Scene-graph chores: finding parts below an object by path and placing objects under parents.
class HelperFunc {
public:
    HelperFunc() = delete;

    /// The object at a relative path ("A/B") below tr; null, with a warning, when there is none.
    static engine::GameObject* FindGo(const engine::Transform* tr, std::string_view goName);
    static engine::GameObject* FindGo(const engine::GameObject* go, std::string_view goName);

    /// The image of the object at a relative path below the object; null, with an error, when absent.
    static engine::Image* FindImage(const engine::Transform* tr, std::string_view imgName);
    static engine::Image* FindImage(const engine::GameObject* go, std::string_view imgName);

    /// The component T of the object at a relative path below the object; null, with an error, when absent.
    template <class T>
    static T* FindComponent(const engine::Transform* trans, std::string_view name) {
        engine::Transform* found = trans ? trans->Find(name) : nullptr;
        T* c = found ? found->GetComponent<T>() : nullptr;
        if (!c) engine::Log::Error("{} node is null", name);
        return c;
    }
    template <class T>
    static T* FindComponent(const engine::GameObject* go, std::string_view name) {
        return FindComponent<T>(go ? go->GetTransform() : nullptr, name);
    }

    /// Makes go a child of parent, then puts it at the parent's origin with no turn and unit scale.
    static void InitLocalTrans(engine::GameObject* go, engine::Transform* parent);
    static void InitLocalTrans(engine::GameObject* go, engine::GameObject* parent);

    /// True when val lies within val1 of targetVal.
    static bool IsEqual(float val, float targetVal, float val1);
};
