#include "engine/assets/SceneFile.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/EngineConstants.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
// Deeper nesting than this is no real hierarchy; refusing it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;
}  // namespace

// A component that exists but whose fields are still unread. `value` points into the parsed
// document and `component` to a part owned by its object, so both must outlive ReadFields;
// `objectPath` is kept for error messages.
struct SceneFileLoader::PendingComponent {
    Component* component;
    const TypeInfo* info;
    const nlohmann::json* value;
    std::string objectPath;
};

// State of a single load, shared by the recursive calls. `depth` counts the children lists
// currently open, so it is 0 for a root.
struct SceneFileLoader::Build {
    std::unordered_map<std::string, GameObject*> byPath;
    std::vector<PendingComponent> components;
    int depth = 0;
};

namespace {

// Gives field readers access to the file's objects and the store's assets. It keeps a reference to
// the path map, so it must not outlive the Build that owns the map.
class FileFieldReader : public FieldReader {
public:
    FileFieldReader(AssetStore* store, const std::unordered_map<std::string, GameObject*>& byPath,
                    std::function<void(std::string_view, std::string_view)> report)
        : _store(store), _byPath(byPath), _report(std::move(report)) {}
    GameObject* FindObject(std::string_view path) override {
        // The whole path from the top must match exactly; a bare object name finds only a root.
        auto it = _byPath.find(std::string(path));
        return it == _byPath.end() ? nullptr : it->second;
    }
    std::shared_ptr<Asset> FindAsset(std::string_view path, std::type_index type) override {
        return _store ? _store->LoadTyped(path, type) : nullptr;
    }
    std::string WhyNoAsset(std::string_view path, std::type_index type) override {
        // A loading loop reported by the store takes precedence over the general explanation of
        // the base class.
        std::string loop = _store ? _store->LoopError(path, type) : std::string();
        return loop.empty() ? FieldReader::WhyNoAsset(path, type) : loop;
    }
    void Error(std::string_view where, std::string_view message) override { _report(where, message); }

private:
    AssetStore* _store;
    const std::unordered_map<std::string, GameObject*>& _byPath;
    std::function<void(std::string_view, std::string_view)> _report;
};

}  // namespace

SceneFileLoader::SceneFileLoader(AssetStore* store, std::string fileName)
    : _store(store), _fileName(std::move(fileName)), _settings(store ? &store->Settings() : &ProjectSettings::Current()) {}

// Errors pile up over the loader's lifetime; a second load with the same loader adds to the first
// one's list.
void SceneFileLoader::Report(const std::string& text) {
    std::string line = _fileName + ": " + text;
    Log::Error("{}", line);
    _errors.push_back(std::move(line));
}

bool SceneFileLoader::Parse(std::string_view text, nlohmann::json& doc) {
    std::string error;
    if (ParseJsonWithComments(text, doc, error)) {
        // Every picture the document names is decoded side by side while its objects are built.
        if (_store) _store->DecodePicturesNamedIn(doc);
        return true;
    }
    Report("malformed JSON: " + error);
    return false;
}

// An object that cannot be built is left out and the others are kept, so callers have to look at
// Errors to tell a partial result from a full one.
std::vector<std::unique_ptr<GameObject>> SceneFileLoader::LoadScene(std::string_view text) {
    std::vector<std::unique_ptr<GameObject>> roots;
    nlohmann::json doc;
    if (!Parse(text, doc)) return roots;
    if (!doc.is_object()) {
        Report("expected a scene document {\"objects\": [...]}");
        return roots;
    }
    for (auto& [key, v] : doc.items())
        if (key != "objects") Report(fmt::format("unknown key '{}' in the scene document", key));
    auto it = doc.find("objects");
    // A document without "objects" counts as an empty scene and is not reported.
    if (it == doc.end()) return roots;
    if (!it->is_array()) {
        Report("'objects' must be a list of objects");
        return roots;
    }
    Build build;
    for (const auto& o : *it)
        if (auto go = BuildObject(o, "", build)) roots.push_back(std::move(go));
    // Must run while `doc` and `build` are alive. Moving the owning pointers into `roots` does not
    // move the objects, so the addresses stored in `build` still hold.
    ReadFields(build);
    return roots;
}

std::unique_ptr<GameObject> SceneFileLoader::LoadTemplate(std::string_view text) {
    nlohmann::json doc;
    if (!Parse(text, doc)) return nullptr;
    Build build;
    auto root = BuildObject(doc, "", build);
    // With no root there are no pending components, so this does nothing and null is returned.
    ReadFields(build);
    return root;
}

std::unique_ptr<GameObject> SceneFileLoader::BuildObject(const nlohmann::json& j, const std::string& parentPath, Build& build) {
    const std::string where = parentPath.empty() ? "<top>" : parentPath;
    if (!j.is_object()) {
        Report(fmt::format("object under '{}': expected an object, found {}", where, j.type_name()));
        return nullptr;
    }
    if (build.depth >= kMaxDepth) {
        Report(fmt::format("object under '{}': hierarchy deeper than {} levels", parentPath, kMaxDepth));
        return nullptr;
    }
    std::string name = "GameObject";
    if (auto n = j.find("name"); n != j.end()) {
        if (n->is_string()) name = n->get<std::string>();
        else Report(fmt::format("object under '{}': 'name' must be a string", where));
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

    auto go = GameObject::CreateDetached(name);
    build.byPath.emplace(path, go.get());
    const nlohmann::json* components = nullptr;
    const nlohmann::json* children = nullptr;
    for (auto& [key, v] : j.items()) {
        if (key == "name") continue;
        if (key == "tag") ReadTag(*go, v, path);
        else if (key == "layer") ReadLayer(*go, v, path);
        else if (key == "active") ReadActive(*go, v, path);
        else if (key == "transform") ReadTransform(*go, v, path);
        else if (key == "components") components = &v;
        else if (key == "children") children = &v;
        else ObjectError(path, fmt::format("unknown key '{}'", key));
    }
    if (components) AddComponents(*go, *components, path, build);
    if (children) AddChildren(*go, *children, path, build);
    return go;
}

void SceneFileLoader::ObjectError(const std::string& path, const std::string& message) {
    Report(fmt::format("object '{}': {}", path, message));
}

void SceneFileLoader::ReadTag(GameObject& go, const nlohmann::json& v, const std::string& path) {
    if (!v.is_string()) ObjectError(path, "'tag' must be a string");
    else if (!_settings->HasTag(v.get<std::string>()))
        ObjectError(path, fmt::format("tag '{}' is not declared in the project settings", v.get<std::string>()));
    else go.SetTag(v.get<std::string>());
}

void SceneFileLoader::ReadLayer(GameObject& go, const nlohmann::json& v, const std::string& path) {
    int layer = -1;
    if (v.is_string()) layer = _settings->NameToLayer(v.get<std::string>());
    else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < kLayerCount) layer = v.get<int>();
    if (layer < 0)
        ObjectError(path, fmt::format("layer {} is not a layer name of the project settings or an index 0 to {}", QuoteJson(v),
                                      kLayerCount - 1));
    else go.SetLayer(layer);
}

void SceneFileLoader::ReadActive(GameObject& go, const nlohmann::json& v, const std::string& path) {
    if (!v.is_boolean()) ObjectError(path, "'active' must be true or false");
    else go.SetActive(v.get<bool>());
}

void SceneFileLoader::ReadTransform(GameObject& go, const nlohmann::json& v, const std::string& path) {
    if (!v.is_object()) {
        ObjectError(path, "'transform' must be an object");
        return;
    }
    Transform* t = go.GetTransform();
    for (auto& [tk, tv] : v.items()) {
        glm::vec3 v3;
        glm::quat q;
        if (tk == "position" && JsonToVec(tv, v3)) t->SetLocalPosition(v3);
        else if (tk == "scale" && JsonToVec(tv, v3)) t->SetLocalScale(v3);
        else if (tk == "rotation" && JsonToQuat(tv, q)) t->SetLocalRotation(q);
        else if (tk == "position" || tk == "scale") ObjectError(path, fmt::format("transform '{}' must be [x, y, z]", tk));
        else if (tk == "rotation")
            ObjectError(path, "transform 'rotation' must be Euler angles [x, y, z] or a quaternion [x, y, z, w]");
        else ObjectError(path, fmt::format("unknown transform key '{}'", tk));
    }
}

// Components are made now and their fields read once every object of the file exists.
void SceneFileLoader::AddComponents(GameObject& go, const nlohmann::json& list, const std::string& path, Build& build) {
    if (!list.is_array()) {
        ObjectError(path, "'components' must be a list");
        return;
    }
    for (const auto& c : list) {
        // For anything but an object, end() is just a placeholder; the is_object test below
        // settles the matter before the iterator is used.
        auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            ObjectError(path, "a component must be an object with a \"type\" name");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
        // The registry can also know types that are not components, so finding the name is not
        // enough.
        if (!info || !info->IsComponent()) {
            ObjectError(path, fmt::format("unknown component type '{}'", typeName));
            continue;
        }
        auto made = info->CreateComponent();
        if (!made) {
            ObjectError(path, fmt::format("component type '{}' cannot be created (abstract or without a default constructor)",
                                          typeName));
            continue;
        }
        Component* added = go.AddComponent(std::move(made));
        // The address of `c` is stable because the document is not changed during the load.
        build.components.push_back({added, info, &c, path});
    }
}

void SceneFileLoader::AddChildren(GameObject& go, const nlohmann::json& list, const std::string& path, Build& build) {
    if (!list.is_array()) {
        ObjectError(path, "'children' must be a list");
        return;
    }
    // Raised only after the list check, so the early return above leaves the count balanced.
    ++build.depth;
    for (const auto& ch : list)
        if (auto child = BuildObject(ch, path, build)) GameObject::Attach(std::move(child), *go.GetTransform(), false);
    --build.depth;
}

void SceneFileLoader::ReadFields(Build& build) {
    // Fields are read once every object exists, so references may point forward in the file.
    for (const PendingComponent& p : build.components) {
        const std::string& type = p.info->FullName();
        // Made anew for each component, since its error callback names that component's object and
        // type.
        FileFieldReader reader(_store, build.byPath, [&](std::string_view where, std::string_view message) {
            Report(fmt::format("object '{}': component '{}': field '{}': {}", p.objectPath, type, where, message));
        });
        void* base = nullptr;
        for (auto& [key, v] : p.value->items()) {
            if (key == "type") continue;
            const TypeInfo* declaring = nullptr;
            // The field may come from a base class, so the lookup also returns the type that
            // declares it.
            const FieldInfo* f = p.info->FindField(key, &declaring);
            if (!f) {
                reader.Error(key, fmt::format("{} has no field of this name", type));
                continue;
            }
            // The field's reader expects the address of the declaring type's part, which can
            // differ from the component's own address under multiple inheritance.
            base = declaring->Cast(p.component);
            f->read(base, v, reader, key);
        }
    }
}

namespace {

// Paths of a written file are the object names from its roots down, as the loader resolves them.
class DocumentWriter : public FieldWriter {
public:
    explicit DocumentWriter(std::vector<const GameObject*> roots) : _roots(std::move(roots)) {}
    // Climbs to the topmost ancestor, then joins the names from the top down: Region1 under Board
    // gives "Board/Region1". An object whose topmost ancestor is not one of the written roots has
    // no path in this file.
    std::optional<std::string> PathOf(const GameObject& object) override {
        std::vector<const GameObject*> chain;
        for (const GameObject* g = &object; g; g = g->ParentObject()) chain.push_back(g);
        if (std::find(_roots.begin(), _roots.end(), chain.back()) == _roots.end()) return std::nullopt;
        std::string path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (path.empty() ? "" : "/") + (*it)->Name();
        return path;
    }

    nlohmann::json Object(const GameObject& go) {
        nlohmann::json j;
        j["name"] = go.Name();
        // Tag, layer and active state are written only when they differ from "Untagged", layer 0
        // and active.
        if (go.Tag() != "Untagged") j["tag"] = go.Tag();
        const std::string& layerName = ProjectSettings::Current().LayerToName(go.Layer());
        // A named layer is written by name, and an unnamed one by its number; ReadLayer takes
        // both.
        if (go.Layer() != 0) j["layer"] = layerName.empty() ? nlohmann::json(go.Layer()) : nlohmann::json(layerName);
        if (!go.ActiveSelf()) j["active"] = false;
        const Transform* t = go.GetTransform();
        j["transform"] = {{"position", VecToJson(t->LocalPosition())},
                          {"rotation", QuatToJson(t->LocalRotation())},
                          {"scale", VecToJson(t->LocalScale())}};
        auto comps = nlohmann::json::array();
        for (const auto& c : go.Components()) {
            const Component& part = *c;
            // A plain Transform is already covered by the "transform" entry above. An instance of
            // a derived class is still listed, so its type and own fields are not lost.
            if (c.get() == t && typeid(part) == typeid(Transform)) continue;
            const TypeInfo* info = TypeRegistry::Instance().Of(*c);
            if (!info) continue;  // unregistered classes have no file form
            nlohmann::json cj = {{"type", info->FullName()}};
            // Walks the type and its bases, casting to each one before writing its fields, the
            // counterpart of the cast in ReadFields.
            for (const TypeInfo* ti : info->Chain())
                for (const FieldInfo& f : ti->OwnFields()) cj[f.name] = f.write(ti->Cast(c.get()), *this);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = std::move(comps);
        if (!go.Children().empty()) {
            auto ch = nlohmann::json::array();
            for (const auto& child : go.Children()) ch.push_back(Object(*child));
            j["children"] = std::move(ch);
        }
        return j;
    }

private:
    std::vector<const GameObject*> _roots;
};

}  // namespace

nlohmann::json WriteSceneDocument(const std::vector<const GameObject*>& roots) {
    // The writer knows all roots before the first is written, so a reference may lead to a root
    // later in the list. None of the pointers may be null.
    DocumentWriter w(roots);
    auto objects = nlohmann::json::array();
    for (const GameObject* r : roots) objects.push_back(w.Object(*r));
    return {{"objects", std::move(objects)}};
}

nlohmann::json WriteTemplateDocument(const GameObject& root) {
    DocumentWriter w({&root});
    return w.Object(root);
}

// The result says only whether the scene file was found and read. Problems inside it are logged
// and still give true, with whatever could be built.
bool LoadSceneFromStore(AssetStore& store, const std::string& sceneName, Scene& scene) {
    const AssetFile* file = store.FindScene(sceneName);
    if (!file) return false;
    std::string text;
    if (!store.ReadFile(*file, text)) return false;
    SceneFileLoader loader(&store, file->fileName);
    // LoadScene finishes the whole list, fields included, before the first root is attached, so
    // code that runs on attaching finds references between roots already set.
    for (auto& root : loader.LoadScene(text)) GameObject::Attach(std::move(root), scene);
    return true;
}

void UseStoreForScenes(SceneManager& scenes, AssetStore& store) {
    // The callback holds the store by reference, so the store must outlive its use by the scene
    // manager.
    scenes.SetSceneSource([&store](const std::string& name, Scene& scene) { return LoadSceneFromStore(store, name, scene); });
}

}  // namespace engine
