#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace singleton_detail {
/// True when no engine runs or the running one is shutting down.
bool GameIsQuitting();
/// The simple name of a class for the objects made for it ("AudioMrg" for `::AudioMrg`).
std::string SimpleTypeName(const std::type_info& type);
}  // namespace singleton_detail

/// Base of the game's managers: `T::Instance()` finds the one live T in the loaded scenes, or makes one;
/// `T::Find()` only finds.
template <class T>
class Singleton : public engine::Behaviour {
public:
    /// The live instance as Instance() finds it (further ones lose their whole object), but never made:
    /// null when the loaded scenes hold none, for callers that mean "if there is one".
    static T* Find();

    /// The live instance: the remembered one, else the first found (further ones lose their whole
    /// object), else a new one on an object named "[singleton]" + the class name. Null while quitting.
    static T* Instance();

    /// When true, an instance found or made by Instance() is marked to survive scene loads.
    inline static bool PersistBetweenScenes = false;

    /// True once the game is quitting: Instance() then yields null and makes nothing.
    static bool ApplicationIsQuitting() { return RefreshQuitting(); }

protected:
    Singleton() = default;
    /// The remembered reference needs no clearing: a destroyed component reads as null.
    void OnDestroy() override {}

private:
    // Raised by the engine's shutdown and lowered again by the next run (tests start many engines).
    static bool RefreshQuitting() { return _applicationIsQuitting = singleton_detail::GameIsQuitting(); }

    inline static engine::Ref<T> _instance;
    inline static std::recursive_mutex _lock;
    inline static bool _applicationIsQuitting = false;
};

template <class T>
T* Singleton<T>::Find() {
    if (RefreshQuitting()) return nullptr;

    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
        std::vector<T*> found = engine::FindObjectsOfType<T>();
        if (found.empty()) return nullptr;
        _instance = found.front();
        for (size_t i = 1; i < found.size(); ++i) engine::Destroy(found[i]->GetGameObject());
        if (PersistBetweenScenes) engine::DontDestroyOnLoad(found.front()->GetGameObject());
    }
    return _instance.Get();
}

template <class T>
T* Singleton<T>::Instance() {
    if (RefreshQuitting()) return nullptr;

    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (T* live = Find()) return live;
    if (RefreshQuitting()) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("[singleton]" + singleton_detail::SimpleTypeName(typeid(T)));
    _instance = go->AddComponent<T>();
    if (PersistBetweenScenes)
        if (T* live = _instance.Get()) engine::DontDestroyOnLoad(live->GetGameObject());
    return _instance.Get();
}
