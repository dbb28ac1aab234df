/*
 * Loads the named template synchronously, clones it, unparents the clone and activates it; a
 * missing template or root logs an error and yields null.
 */
#include "game/resources/ObjPools.h"

GLUESORT_REGISTER_COMPONENT(ObjPools, engine::Behaviour);

engine::GameObject* ObjPools::SpawnWithoutList(std::string_view str) {
    auto t = AssetManager::LoadAsset<engine::Template>(Path + std::string(str));
    if (!t || !t->Root()) {
        engine::Log::Error("ObjPools has no template {}{}", Path, str);
        return nullptr;
    }
    engine::GameObject* clone = engine::Instantiate(*t);
    clone->GetTransform()->SetParent(nullptr, true);
    clone->SetActive(true);
    return clone;
}
