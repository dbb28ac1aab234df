/*
 * Tells Singleton<T> whether the game is quitting and names its new objects, preferring a type's
 * registered name to the one demangled from type_info.
 */
#include "game/flow/Singleton.h"

#include "engine/core/TypeRegistry.h"

namespace singleton_detail {
bool GameIsQuitting() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return !e || e->IsQuitting();
}

std::string SimpleTypeName(const std::type_info& type) {
    if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(std::type_index(type))) return info->Name();
    return engine::detail::SimpleName(engine::detail::Demangle(type.name()));
}
}  // namespace singleton_detail
