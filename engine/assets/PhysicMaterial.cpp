#include "engine/assets/PhysicMaterial.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"

#include <algorithm>

namespace engine {

// Names are case-sensitive; an unknown one gives nullopt, so the caller can tell it from a real
// mode.
std::optional<PhysicMaterialCombine> ParsePhysicMaterialCombine(std::string_view name) {
    if (name == "Average") return PhysicMaterialCombine::Average;
    if (name == "Minimum") return PhysicMaterialCombine::Minimum;
    if (name == "Multiply") return PhysicMaterialCombine::Multiply;
    if (name == "Maximum") return PhysicMaterialCombine::Maximum;
    return std::nullopt;
}

// For 0.6 and 0.2, Average gives 0.4, Minimum 0.2, Multiply 0.12 and Maximum 0.6. The order of the
// two values doesn't matter.
float CombinePhysicValues(PhysicMaterialCombine mode, float a, float b) {
    switch (mode) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        case PhysicMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

std::shared_ptr<Asset> PhysicMaterial::LoadFrom(AssetStore& store, const AssetFile& file) {
    nlohmann::json doc;
    if (!ReadJsonAsset(store, file, doc)) return nullptr;
    AssetJsonReader r(file, doc);
    if (!r.IsObject()) return nullptr;
    auto m = std::make_shared<PhysicMaterial>();
    m->DynamicFriction = r.Float("dynamicFriction", m->DynamicFriction);
    m->StaticFriction = r.Float("staticFriction", m->StaticFriction);
    m->Bounciness = r.Float("bounciness", m->Bounciness);
    auto combine = [&](std::string_view key, PhysicMaterialCombine& out) {
        std::string name = r.String(key, "");
        if (name.empty()) return;
        if (auto c = ParsePhysicMaterialCombine(name)) out = *c;
        else r.Error(key, fmt::format("unknown combine mode \"{}\" (Average, Minimum, Multiply or Maximum)", name));
    };
    combine("frictionCombine", m->FrictionCombine);
    combine("bounceCombine", m->BounceCombine);
    return m;
}

}  // namespace engine
