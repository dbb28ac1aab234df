#include "game/helpers/HostHelper.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

#include <string>
#include <vector>

engine::GameObject* HostHelper::GetOverUI(const engine::Canvas* canvas) {
    if (!canvas) return nullptr;
    const auto* caster = canvas->GetComponent<engine::GraphicRaycaster>();
    if (!caster) return nullptr;
    // The touch input asks every frame; the list keeps its storage between calls.
    static std::vector<engine::UIRaycastHit> hits;
    hits.clear();
    caster->Raycast(engine::Input::PointerPosition(), hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

const engine::TypeInfo* HostHelper::GetType(std::string_view typeName) {
    if (typeName.empty()) return nullptr;
    const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    // The game's classes live in the global namespace, the engine's core and interface classes in
    // its own; only an exact qualified match counts, so a namesake elsewhere is never taken.
    for (const std::string& qualified : {std::string(typeName), "engine::" + std::string(typeName)}) {
        const engine::TypeInfo* info = registry.Find(qualified);
        if (info && info->FullName() == qualified) return info;
    }
    return nullptr;
}
