#pragma once
#include "engine/core/Asset.h"

#include <memory>
#include <optional>
#include <string_view>

namespace engine {

class AssetStore;
struct AssetFile;

/// How two touching materials' values are combined.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// Parses a combine mode by name ("Average", "Minimum", "Multiply", "Maximum").
std::optional<PhysicMaterialCombine> ParsePhysicMaterialCombine(std::string_view name);
/// Combines two values by the mode.
float CombinePhysicValues(PhysicMaterialCombine mode, float a, float b);

/// Surface friction and bounce of a collider, as the file gives them; the physics module reads these.
class PhysicMaterial : public Asset {
public:
    float DynamicFriction = 0.6f;
    float StaticFriction = 0.6f;
    float Bounciness = 0.0f;
    PhysicMaterialCombine FrictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine BounceCombine = PhysicMaterialCombine::Average;

    /// Store loader for .physmat.json: dynamicFriction, staticFriction, bounciness, frictionCombine, bounceCombine.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);
};

}  // namespace engine
