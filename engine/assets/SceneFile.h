#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetStore;
class GameObject;
class Scene;
class SceneManager;
class ProjectSettings;

/// Builds the objects of a scene or template file. Objects are made detached and fully set up
/// (components, transforms, fields, references) before anything runs; the caller then attaches them.
///
/// Document forms (JSON with comments):
///   scene:    {"objects": [object, ...]}
///   template: object
///   object:   {"name": s, "tag": s, "layer": name|index, "active": b,
///              "transform": {"position": [x,y,z], "rotation": [x,y,z] | [x,y,z,w], "scale": [x,y,z]},
///              "components": [{"type": "Name" or "Ns::Name", "<field>": value, ...}], "children": [object, ...]}
/// A reference to an object or component is the object's path from the file's top ("Board/Region1");
/// a reference to an asset is its store path.
class SceneFileLoader {
public:
    /// store may be null (asset references then find nothing); fileName names the file in errors.
    SceneFileLoader(AssetStore* store, std::string fileName);

    /// Parses a scene document; the roots come back in file order. Errors are logged and collected.
    std::vector<std::unique_ptr<GameObject>> LoadScene(std::string_view text);
    /// Parses a template document; null when nothing could be made.
    std::unique_ptr<GameObject> LoadTemplate(std::string_view text);

    /// One line per problem, each also logged at error level.
    const std::vector<std::string>& Errors() const { return _errors; }

private:
    struct PendingComponent;
    struct Build;
    bool Parse(std::string_view text, nlohmann::json& doc);
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& j, const std::string& parentPath, Build& build);
    void ReadTag(GameObject& go, const nlohmann::json& value, const std::string& path);
    void ReadLayer(GameObject& go, const nlohmann::json& value, const std::string& path);
    void ReadActive(GameObject& go, const nlohmann::json& value, const std::string& path);
    void ReadTransform(GameObject& go, const nlohmann::json& value, const std::string& path);
    void AddComponents(GameObject& go, const nlohmann::json& list, const std::string& path, Build& build);
    void AddChildren(GameObject& go, const nlohmann::json& list, const std::string& path, Build& build);
    void ObjectError(const std::string& path, const std::string& message);
    void ReadFields(Build& build);
    void Report(const std::string& text);

    AssetStore* _store;
    std::string _fileName;
    const ProjectSettings* _settings;
    std::vector<std::string> _errors;
};

/// Writes objects as a scene document that SceneFileLoader reads back to the same fields.
nlohmann::json WriteSceneDocument(const std::vector<const GameObject*>& roots);
/// Writes one hierarchy as a template document.
nlohmann::json WriteTemplateDocument(const GameObject& root);

/// Fills a scene from the store's scene file of that name, attaching the roots in file order (Awake
/// runs as each becomes active); false when the store has no scene of the name.
bool LoadSceneFromStore(AssetStore& store, const std::string& sceneName, Scene& scene);
/// Makes the scene manager load its scenes from the store's scene files.
void UseStoreForScenes(SceneManager& scenes, AssetStore& store);

}  // namespace engine
