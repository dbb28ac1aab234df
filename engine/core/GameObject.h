#pragma once
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class GameObject;
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

/// A node of a scene graph: a name, tag, layer, active switch, components and children.
class GameObject final : public Object {
public:
    /// Creates an object in the active scene, or under a parent (in the parent's scene).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Creates an object that belongs to no scene and never runs (template hierarchies).
    static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");
    /// Moves a detached hierarchy into a scene (as a root) or under a parent; it starts to run there.
    static GameObject* Attach(std::unique_ptr<GameObject> root, Scene& scene);
    static GameObject* Attach(std::unique_ptr<GameObject> root, Transform& parent, bool worldPositionStays = false);
    ~GameObject() override;

    /// The transform (never null).
    Transform* GetTransform() const { return _transform; }
    /// The scene the object belongs to; null for detached objects.
    Scene* GetScene() const { return _scene; }

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Layer 0 to kLayerCount - 1.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    /// The object's own switch and whether it and all its parents are on (and it is in a scene).
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    /// Adds a component of type T; Awake runs at once when the object is active.
    /// Adding a Transform subclass replaces the transform, keeping placement and children.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Transform, T>) {
            ReplaceTransform(std::move(c));
        } else {
            AddComponent(std::move(c));
        }
        return raw;
    }
    /// Adds a component made elsewhere (by a factory of the type table).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && _scene) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : _children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// First component of type T on this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    /// Every component, in the order they were added (the transform first).
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Children in sibling order.
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    GameObject* ParentObject() const { return _parent; }

    /// Active object by name, or by a path such as "A/B" ("/A/B" starts at a root), in every loaded scene.
    static GameObject* Find(std::string_view path);
    /// First active object with the tag, and all of them.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Component;
    friend class Behaviour;
    friend void DestroyImmediate(Object*);
    friend void DontDestroyOnLoad(GameObject*);
    explicit GameObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy && _scene) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : _children) ch->CollectInChildren<T>(out, includeInactive);
    }
    void ReplaceTransform(std::unique_ptr<Transform> t);
    void SetSceneRecursive(Scene* scene);
    /// Brings the hierarchy's active state up to date and runs the lifecycle calls that follow.
    void RefreshActive(bool parentActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    /// Runs OnDisable/OnDestroy over the subtree (parent first), ahead of deletion.
    void RunDestroyCallbacks();
    void DestroyComponentNow(Component* c);
    /// Where this object's owning pointer lives: the parent's children or the scene's roots.
    std::vector<std::unique_ptr<GameObject>>& OwnerList() const;

    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroying = false;
    // While Transform::SetParentOfMany moves this object: its place in that batch, else kNoSlot.
    static constexpr size_t kNoSlot = ~size_t{0};
    size_t _reparentSlot = kNoSlot;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return _gameObject->GetComponentInChildren<T>(inc);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return _gameObject->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return _gameObject->GetComponentsInChildren<T>(inc);
}

/// Every scene that scene-wide searches walk: loaded scenes in load order, the persistent scene last.
std::vector<Scene*> ScenesForSearch();

/// Components of type T on active objects of every scene, in scene then tree order.
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (Scene* s : ScenesForSearch())
        for (auto& root : s->Roots()) {
            auto found = root->GetComponentsInChildren<T>(false);
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}
/// The first of FindObjectsOfType, or null.
template <class T>
T* FindObjectOfType() {
    for (Scene* s : ScenesForSearch())
        for (auto& root : s->Roots())
            if (T* t = root->GetComponentInChildren<T>(false)) return t;
    return nullptr;
}

/// Queues an object or component for destruction at the end of the frame (after a delay in scaled seconds).
void Destroy(Object* object, float delay = 0.0f);
/// Destroys at once: OnDisable, then OnDestroy, children with their parent.
void DestroyImmediate(Object* object);
/// Moves a root object (with its children) to the persistent scene, which outlives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
