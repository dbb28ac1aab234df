/*
 * Loads a template file into a detached hierarchy through SceneFileLoader and clones that
 * hierarchy on request by forwarding to the GameObject overloads of Instantiate.
 */
#include "engine/assets/Template.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Clone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Template::Template(std::unique_ptr<GameObject> root) : _root(std::move(root)) {}
// Defined here because destroying the root needs the full GameObject type, which the header only
// forward declares.
Template::~Template() = default;

std::shared_ptr<Asset> Template::LoadFrom(AssetStore& store, const AssetFile& file) {
    std::string text;
    if (!store.ReadFile(file, text)) return nullptr;
    SceneFileLoader loader(&store, file.fileName);
    auto root = loader.LoadTemplate(text);
    if (!root) return nullptr;
    auto t = std::make_shared<Template>(std::move(root));
    // Copied because the loader ends with this call; a template with problems is still returned.
    t->_problems = loader.Errors();
    return t;
}

GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
    // A template can be constructed with a null root, which yields no clone.
    if (!original.Root()) return nullptr;
    return Instantiate(*original.Root(), parent, worldPositionStays);
}

GameObject* Instantiate(const Template& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    if (!original.Root()) return nullptr;
    return Instantiate(*original.Root(), position, rotation, parent);
}

}  // namespace engine
