#pragma once
#include "engine/core/AsyncOperation.h"
#include "engine/core/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// How a scene load treats the scenes already loaded.
enum class LoadSceneMode { Single, Additive };

/// A set of root objects loaded together.
class Scene {
public:
    Scene(std::string name, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    /// Unique for the run; two loads of one scene file have different handles.
    int Handle() const { return _handle; }
    /// True from the end of its load until its unload begins.
    bool IsLoaded() const { return _loaded; }
    /// Root objects in order.
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int RootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    std::string _name;
    int _handle;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

/// Fills a new scene with its content; false when the name is unknown. Set by the asset layer.
using SceneSource = std::function<bool(const std::string& name, Scene& scene)>;

/// Holds the loaded scenes, the active scene and the persistent scene.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    /// Creates an empty loaded scene at once (code-built scenes, tests).
    Scene& CreateScene(const std::string& name);
    /// The scene new objects go to.
    Scene* GetActiveScene() const { return _active; }
    bool SetActiveScene(Scene* scene);
    /// The scene of objects that survive scene loads; not counted among loaded scenes.
    Scene& PersistentScene() { return *_persistent; }
    /// Loaded scenes in load order (the persistent scene not included).
    std::vector<Scene*> LoadedScenes() const;
    int SceneCount() const;
    Scene* GetSceneByName(const std::string& name) const;
    /// Every scene holding objects, the persistent one last: the order of scene-wide searches.
    std::vector<Scene*> AllScenes() const;

    /// Loads a scene from the scene source; complete at the start of the next frame.
    AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    /// Unloads a scene: its objects are destroyed and the operation completes in a later frame.
    AsyncOperationPtr UnloadSceneAsync(Scene* scene);
    /// Where scene content comes from.
    void SetSceneSource(SceneSource source) { _source = std::move(source); }

    /// Runs after a load completes, with the scene and the mode.
    Signal<Scene&, LoadSceneMode> SceneLoaded;
    /// Runs after an unload completes, with the scene (its objects already gone).
    Signal<Scene&> SceneUnloaded;

    /// Frame loop: completes the loads and unloads that were asked for.
    void ProcessPending();
    /// Destroys every scene (engine shutdown).
    void Clear();

private:
    struct Pending {
        bool unload;
        std::string name;
        LoadSceneMode mode;
        int handle;
        AsyncOperationPtr op;
    };
    void DestroyScene(Scene& scene);
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Scene* _active = nullptr;
    std::vector<Pending> _pending;
    SceneSource _source;
    int _nextHandle = 1;
};

}  // namespace engine
