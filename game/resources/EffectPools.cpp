/*
 * Loads an effect template synchronously and hands its clone to Detached; a missing template or
 * root logs an error and yields null.
 */
#include "game/resources/EffectPools.h"

GLUESORT_REGISTER_COMPONENT(EffectPools, engine::Behaviour);

engine::GameObject* EffectPools::SpawnWithoutList(std::string_view str) {
    auto t = AssetManager::LoadAsset<engine::Template>("Effects/" + std::string(str));
    if (!t || !t->Root()) {
        engine::Log::Error("EffectPools has no template Effects/{}", str);
        return nullptr;
    }
    return Detached(engine::Instantiate(*t), str);
}
