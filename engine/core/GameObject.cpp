/*
 * Runs the life of scene tree nodes: creation, attachment, switching on and off, destruction, and
 * searches by name or tag. A node in the tree is owned by a unique_ptr in its parent's children or
 * its scene's roots, while pointers upward are raw. Attach and SetActive both lead to
 * RefreshActive, which wakes, enables or disables components down the tree. Those callbacks may
 * destroy or move objects, so Ref handles are held across them. Destruction runs the callbacks
 * over the whole subtree before the node is deleted.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineConstants.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->_gameObject = this;
    t->_awake = true;  // a transform has no lifecycle of its own
    _transform = t.get();
    // The transform takes index 0. ReplaceTransform swaps that slot, and the destructor, which
    // removes from the back, reaches it last.
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Set first, so that RefreshActive works out inactive for this object from here on.
    _destroying = true;
    // Children first, then components last-added first; the transform goes last.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // Uses new directly because the constructor is private and make_unique cannot reach it.
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    if (parent) return Attach(std::move(go), *parent, false);
    Scene* scene = Engine::Current().Scenes().GetActiveScene();
    return Attach(std::move(go), *scene);
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

GameObject* GameObject::Attach(std::unique_ptr<GameObject> root, Scene& scene) {
    GameObject* go = root.get();
    if (!go) return nullptr;
    go->_parent = nullptr;
    // The object is stored and given its scene before RefreshActive, because that may run Awake,
    // which can look the object up, and because an object without a scene counts as inactive.
    scene._roots.push_back(std::move(root));
    go->SetSceneRecursive(&scene);
    go->_transform->MarkDirty();
    go->RefreshActive(true);
    return go;
}

GameObject* GameObject::Attach(std::unique_ptr<GameObject> root, Transform& parent, bool worldPositionStays) {
    GameObject* go = root.get();
    if (!go) return nullptr;
    GameObject* p = parent.GetGameObject();
    // A root's local placement is also its world placement, so it is read before the parent is set
    // and applied again as world placement afterwards. Under an unrotated, unscaled parent at x =
    // 10, a root at x = 3 ends with local x = -7.
    glm::vec3 pos = go->_transform->LocalPosition();
    glm::quat rot = go->_transform->LocalRotation();
    go->_parent = p;
    p->_children.push_back(std::move(root));
    go->SetSceneRecursive(p->_scene);
    if (worldPositionStays) go->_transform->SetPositionAndRotation(pos, rot);
    go->_transform->MarkDirty();
    go->_transform->OnParentChanged();
    go->RefreshActive(p->_activeInHierarchy);
    return go;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    _layer = layer;
    ++detail::g_sceneEditStamp;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // A root counts as having an active parent. Switching on a child of an inactive parent changes
    // its own switch but runs no callbacks until the parent comes on.
    RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& c : _children) c->SetSceneRecursive(scene);
}

// Needs an object that has a parent or a scene; a detached root has neither list.
std::vector<std::unique_ptr<GameObject>>& GameObject::OwnerList() const {
    return _parent ? _parent->_children : _scene->_roots;
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = _activeSelf && parentActive && _scene != nullptr && !_destroying;
    // The callbacks below may delete this object, so members are touched again only after the
    // handle has been checked.
    Ref<GameObject> self(this);
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        // Goes by index and reads the size anew each round, since a callback may add components
        // and reallocate the vector.
        for (size_t i = 0; i < _components.size() && self; ++i) {
            Component* c = _components[i].get();
            if (now) {
                // The nested call has already disabled the components, so going on would enable
                // them on an inactive object. The children below then get the new, inactive state.
                if (!_activeInHierarchy) break;  // an Awake or OnEnable turned us off again
                ActivateComponent(*c);
            } else {
                // Raised here and not in DeactivateComponent, so a caller can disable a component
                // without touching the epoch.
                if (auto* b = dynamic_cast<Behaviour*>(c)) ++b->_routineEpoch;
                DeactivateComponent(*c);
            }
        }
    }
    if (!self) return;
    // Children may be destroyed or moved by the callbacks above; walk handles taken now.
    std::vector<Ref<GameObject>> children;
    children.reserve(_children.size());
    // A child that has changed parent by the time its turn comes is skipped, because attaching it
    // elsewhere refreshes it there.
    for (auto& ch : _children) children.emplace_back(ch.get());
    for (auto& ch : children)
        if (GameObject* c = ch.Get(); c && c->_parent == this) c->RefreshActive(_activeInHierarchy);
}

// Takes a component through Awake once, then OnEnable, then into the engine's start queue or
// update lists. The flags are set before each callback, so a nested call does not repeat it. An
// exception is logged and the sequence goes on.
void GameObject::ActivateComponent(Component& c) {
    if (c._destroyed) return;
    Ref<Component> ref(&c);
    if (!c._awake) {
        c._awake = true;
        try {
            c.Awake();
        } catch (const std::exception& e) {
            Log::Exception("{} in Awake of '{}'", e.what(), Name());
        }
        // Awake may have destroyed the component or switched the object off; either ends the
        // sequence here.
        if (!ref || !_activeInHierarchy) return;
    }
    // A disabled component stops after Awake. The second test covers a component whose OnEnable
    // has already run, perhaps from within its own Awake.
    if (!c.EnabledSelf() || c._enabledCalled) return;
    c._enabledCalled = true;
    try {
        c.OnEnable();
    } catch (const std::exception& e) {
        Log::Exception("{} in OnEnable of '{}'", e.what(), Name());
    }
    if (!ref || !c._enabledCalled) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        Engine& e = Engine::Current();
        // A behaviour that has not started waits in the start queue. One that was switched off and
        // on again after starting goes straight back to the update lists.
        if (!b->_started) e.QueueStart(*b);
        else e.ListForUpdates(*b);
    }
}

void GameObject::DeactivateComponent(Component& c) {
    // Pairs OnDisable with an earlier OnEnable: a component that was not enabled gets neither the
    // callback nor the unlisting.
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // The engine may already be gone during teardown, hence the form that can return null.
        if (Engine* e = Engine::CurrentOrNull()) e->UnlistForUpdates(*b);
    }
    try {
        c.OnDisable();
    } catch (const std::exception& e) {
        Log::Exception("{} in OnDisable of '{}'", e.what(), Name());
    }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (dynamic_cast<Transform*>(component.get())) {
        // Ownership passes from the component pointer to a Transform pointer; the dynamic_cast
        // above has proved the type.
        auto* t = static_cast<Transform*>(component.release());
        ReplaceTransform(std::unique_ptr<Transform>(t));
        return t;
    }
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    // On an inactive object the component just waits, and RefreshActive wakes it when the object
    // comes on.
    if (_activeInHierarchy) ActivateComponent(*c);
    return c;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    t->_gameObject = this;
    t->_awake = true;
    // Must come before slot 0 is overwritten, since that deletes the old transform. Pointers to
    // the old transform are invalid after this method.
    t->CopyFrom(*_transform);
    Transform* raw = t.get();
    _components[0] = std::move(t);
    _transform = raw;
    raw->MarkDirty();
    raw->OnParentChanged();
}

void GameObject::RunDestroyCallbacks() {
    // Disable the whole subtree first, then tell it of its destruction, parents before children.
    std::vector<Ref<GameObject>> order;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.emplace_back(g);
        // Pushed in reverse so that the first child is popped first. For R with children A and B
        // the order is R, A, A's descendants, B.
        for (auto it = g->_children.rbegin(); it != g->_children.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& r : order) {
        GameObject* g = r.Get();
        if (!g) continue;
        // With this set, a SetActive(true) from a callback cannot bring the object back to life.
        g->_destroying = true;
        g->_activeInHierarchy = false;
        for (size_t i = 0; i < g->_components.size(); ++i) {
            Component* c = g->_components[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c)) ++b->_routineEpoch;
            g->DeactivateComponent(*c);
        }
    }
    for (auto& r : order) {
        GameObject* g = r.Get();
        if (!g) continue;
        for (size_t i = 0; i < g->_components.size(); ++i) {
            Component* c = g->_components[i].get();
            if (c->_destroyed) continue;
            // Marked before the callback, so that a nested destroy of the same component returns
            // early and OnDestroy runs once.
            c->_destroyed = true;
            // A component that was not woken gets no OnDestroy.
            if (!c->_awake || c == g->_transform) continue;
            try {
                c->OnDestroy();
            } catch (const std::exception& e) {
                Log::Exception("{} in OnDestroy of '{}'", e.what(), g->Name());
            }
        }
    }
}

void GameObject::DestroyComponentNow(Component* c) {
    if (c == _transform) {
        Log::Error("Can't remove Transform from '{}': destroy the game object instead", Name());
        return;
    }
    auto it = std::find_if(_components.begin(), _components.end(), [c](auto& p) { return p.get() == c; });
    if (it == _components.end() || c->_destroyed) return;
    if (auto* b = dynamic_cast<Behaviour*>(c)) ++b->_routineEpoch;
    DeactivateComponent(*c);
    c->_destroyed = true;
    if (c->_awake) {
        try {
            c->OnDestroy();
        } catch (const std::exception& e) {
            Log::Exception("{} in OnDestroy of '{}'", e.what(), Name());
        }
    }
    // Searched for again because the callbacks may have added or removed components, which
    // invalidates the first iterator.
    it = std::find_if(_components.begin(), _components.end(), [c](auto& p) { return p.get() == c; });
    if (it != _components.end()) _components.erase(it);
}

namespace {
// Compares from the last part upward: A/B matches an object B whose parent is A, at any depth. g
// stops at the object for the first part, so an anchored path can then check that it is a root.
bool MatchesPath(const GameObject* g, const std::vector<std::string_view>& parts, bool anchored) {
    for (size_t i = parts.size(); i-- > 0;) {
        if (!g || g->Name() != parts[i]) return false;
        if (i > 0) g = g->ParentObject();
    }
    return !anchored || g->ParentObject() == nullptr;
}

// Visits depth first, parents before children, until fn returns true. An inactive object hides its
// whole subtree, as nothing below it can be active.
template <class Fn>
bool WalkActive(GameObject* g, Fn&& fn) {
    if (!g->ActiveInHierarchy()) return false;
    if (fn(g)) return true;
    for (auto& c : g->Children())
        if (WalkActive(c.get(), fn)) return true;
    return false;
}

template <class Fn>
void WalkAllScenes(Fn&& fn) {
    for (Scene* s : Engine::Current().Scenes().AllScenes())
        for (auto& root : s->Roots())
            if (WalkActive(root.get(), fn)) return;
}
}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    bool anchored = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty parts are dropped, so "/A//B/" gives A and B, anchored by the leading slash. A
        // lone "/" leaves no parts and finds nothing.
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.empty()) return nullptr;
    GameObject* found = nullptr;
    WalkAllScenes([&](GameObject* g) {
        if (MatchesPath(g, parts, anchored)) found = g;
        return found != nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    WalkAllScenes([&](GameObject* g) {
        if (g->CompareTag(tag)) found = g;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    WalkAllScenes([&](GameObject* g) {
        if (g->CompareTag(tag)) out.push_back(g);
        // Returning false keeps the walk going through the remaining scenes.
        return false;
    });
    return out;
}

std::vector<Scene*> ScenesForSearch() {
    Engine* e = Engine::CurrentOrNull();
    // Without an engine the list is empty, so the searches built on it find nothing instead of
    // failing.
    return e ? e->Scenes().AllScenes() : std::vector<Scene*>{};
}

void Destroy(Object* object, float delay) {
    if (!object) return;
    Engine::Current().QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* c = dynamic_cast<Component*>(object)) {
        c->GetGameObject()->DestroyComponentNow(c);
        return;
    }
    auto* go = dynamic_cast<GameObject*>(object);
    if (!go) return;
    // A detached root sits in no list that could be searched for its owning pointer.
    if (!go->ParentObject() && !go->GetScene()) {
        Log::Error("Cannot destroy '{}': it belongs to no scene and is owned by its creator", go->Name());
        return;
    }
    Ref<GameObject> ref(go);
    go->RunDestroyCallbacks();
    // The callbacks may themselves have deleted the object, in which case nothing is left to
    // remove.
    if (!ref) return;
    // The callbacks may have moved it; find its owner now.
    GameObject* parent = go->ParentObject();
    auto& list = parent ? const_cast<std::vector<std::unique_ptr<GameObject>>&>(parent->Children())
                        : const_cast<std::vector<std::unique_ptr<GameObject>>&>(go->GetScene()->Roots());
    auto it = std::find_if(list.begin(), list.end(), [go](auto& p) { return p.get() == go; });
    if (it == list.end()) return;
    // Taken out of the list before it is deleted, so the siblings are already in order when the
    // destructors run at the end of this function.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    list.erase(it);
    if (parent) parent->GetTransform()->OnParentChanged();
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->ParentObject()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene& persistent = Engine::Current().Scenes().PersistentScene();
    Scene* from = object->GetScene();
    // A detached object, or one already in the persistent scene, is left as it is.
    if (!from || from == &persistent) return;
    auto& roots = const_cast<std::vector<std::unique_ptr<GameObject>>&>(from->Roots());
    auto it = std::find_if(roots.begin(), roots.end(), [object](auto& p) { return p.get() == object; });
    if (it == roots.end()) return;
    auto owned = std::move(*it);
    roots.erase(it);
    // An object that was active stays active, so RefreshActive sees no change and the move does
    // not repeat Awake or OnEnable.
    GameObject::Attach(std::move(owned), persistent);
}

}  // namespace engine
