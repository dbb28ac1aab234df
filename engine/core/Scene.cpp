#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}
// Defined here because destroying the roots needs the full GameObject type, which the header only
// declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto& r : _roots) out.push_back(r.get());
    return out;
}

// The persistent scene takes handle 0 and counting starts at 1, so "Untitled" gets handle 1 and,
// being first, becomes active.
SceneManager::SceneManager() {
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    _persistent->_loaded = true;
    CreateScene("Untitled");
}

// Destroys the objects while the manager's members still exist, rather than during member
// destruction.
SceneManager::~SceneManager() { Clear(); }

Scene& SceneManager::CreateScene(const std::string& name) {
    _scenes.push_back(std::make_unique<Scene>(name, _nextHandle++));
    Scene& s = *_scenes.back();
    s._loaded = true;
    if (!_active) _active = &s;
    return s;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->_loaded || scene == _persistent.get()) return false;
    _active = scene;
    return true;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _scenes)
        if (s->_loaded) out.push_back(s.get());
    return out;
}

int SceneManager::SceneCount() const { return static_cast<int>(LoadedScenes().size()); }

// With several loaded scenes of one name the oldest wins; a scene waiting to be unloaded is no
// longer found.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->_loaded && s->_name == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> out;
    out.reserve(_scenes.size() + 1);
    for (auto& s : _scenes) out.push_back(s.get());
    if (_persistent) out.push_back(_persistent.get());
    return out;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({false, name, mode, 0, op});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [scene](auto& s) { return s.get() == scene; });
    if (!scene || it == _scenes.end() || !scene->_loaded) {
        Log::Error("Scene to unload is invalid");
        return nullptr;
    }
    // Cleared before the search below, so the dying scene cannot be picked as its own replacement.
    scene->_loaded = false;
    if (_active == scene) {
        _active = nullptr;
        for (auto& s : _scenes)
            if (s->_loaded) {
                _active = s.get();
                break;
            }
        // An unload never leaves the manager without an active scene: when no loaded one remains,
        // an empty one is made.
        if (!_active) _active = &CreateScene("Untitled");
    }
    auto op = std::make_shared<AsyncOperation>();
    // The mode is a filler here; the entry finds its scene again by handle.
    _pending.push_back({true, scene->_name, LoadSceneMode::Additive, scene->_handle, op});
    return op;
}

void SceneManager::DestroyScene(Scene& scene) {
    // Callbacks may create objects in the dying scene; keep going until it is empty.
    while (!scene._roots.empty()) {
        // Weak references, since destroying one root may take another with it; the raw pointer
        // would then dangle.
        std::vector<Ref<GameObject>> roots;
        for (auto& r : scene._roots) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (GameObject* g = r.Get()) DestroyImmediate(g);
    }
}

void SceneManager::ProcessPending() {
    if (_pending.empty()) return;
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& p : pending) {
        if (p.unload) {
            auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s->_handle == p.handle; });
            if (it == _scenes.end()) continue;
            DestroyScene(**it);
            std::unique_ptr<Scene> gone = std::move(*it);
            _scenes.erase(std::find(_scenes.begin(), _scenes.end(), nullptr));
            SceneUnloaded.Emit(*gone);
            p.op->Finish();
            continue;
        }
        _scenes.push_back(std::make_unique<Scene>(p.name, _nextHandle++));
        Scene* scene = _scenes.back().get();
        bool found = _source && _source(p.name, *scene);
        if (!found) {
            Log::Error("Scene '{}' couldn't be loaded because it has not been added to the build settings or the asset store",
                       p.name);
            DestroyScene(*scene);
            _scenes.erase(std::find_if(_scenes.begin(), _scenes.end(), [scene](auto& s) { return s.get() == scene; }));
            p.op->Finish();
            continue;
        }
        scene->_loaded = true;
        if (p.mode == LoadSceneMode::Single) {
            for (auto& s : _scenes)
                if (s.get() != scene) {
                    s->_loaded = false;
                    DestroyScene(*s);
                }
            std::vector<std::unique_ptr<Scene>> gone;
            for (auto& s : _scenes)
                if (s.get() != scene) gone.push_back(std::move(s));
            std::erase(_scenes, nullptr);
            _active = scene;
            for (auto& g : gone) SceneUnloaded.Emit(*g);
        }
        SceneLoaded.Emit(*scene, p.mode);
        p.op->Finish();
    }
}

// Empties the persistent scene but keeps it, and sends no SceneUnloaded signals.
void SceneManager::Clear() {
    for (auto& s : _scenes) {
        s->_loaded = false;
        DestroyScene(*s);
    }
    if (_persistent) DestroyScene(*_persistent);
    _scenes.clear();
    _active = nullptr;
    _pending.clear();
}

}  // namespace engine
