#pragma once
#include "engine/core/Asset.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetStore;
struct AssetFile;
class GameObject;
class Transform;

/// A reusable object hierarchy from a .template.json file; it belongs to no scene and never runs.
class Template : public Asset {
public:
    /// Takes a detached hierarchy as the template's content.
    explicit Template(std::unique_ptr<GameObject> root);
    ~Template() override;

    /// The template's root object (detached: no Awake, no updates).
    GameObject* Root() const { return _root.get(); }
    /// Problems found while the file was loaded (each was also logged).
    const std::vector<std::string>& Problems() const { return _problems; }

    /// Store loader: builds the hierarchy of a template file; what can be loaded is loaded.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    std::unique_ptr<GameObject> _root;
    std::vector<std::string> _problems;
};

/// Clones a template into the active scene (or under a parent); the clone is named "<name>(Clone)".
GameObject* Instantiate(const Template& original, Transform* parent = nullptr, bool worldPositionStays = false);
/// Clones a template at a world position and rotation.
GameObject* Instantiate(const Template& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
