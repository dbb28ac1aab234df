#include "game/helpers/HostHelper.h"

#include <string>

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
