#include "game/flow/Singleton.h"

namespace singleton_detail {
namespace {
std::vector<bool*>& QuitFlags() {
    static std::vector<bool*> flags;
    return flags;
}
}  // namespace

QuitWatch::QuitWatch() {
    // A new engine is a new run of the game: late callers of the last one no longer count.
    for (bool* f : QuitFlags()) *f = false;
}

void QuitWatch::OnShutdown() {
    for (bool* f : QuitFlags()) *f = true;
}

void ListQuitFlag(bool* flag) { QuitFlags().push_back(flag); }

bool WatchCurrentEngine() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || e->IsQuitting()) return false;
    e->GetOrAddSystem<QuitWatch>();
    return true;
}

std::string SimpleTypeName(const std::type_info& type) {
    if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(std::type_index(type))) return info->Name();
    return engine::detail::SimpleName(engine::detail::Demangle(type.name()));
}
}  // namespace singleton_detail
