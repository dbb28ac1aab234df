/*
 * Answers names without a pool with an error and null, and runs the callback from a copy, so it
 * may replace itself.
 */
#include "game/resources/ExplosionPools.h"

GLUESORT_REGISTER_COMPONENT(ExplosionPools, engine::Behaviour);

engine::GameObject* ExplosionPools::SpawnWithoutList(std::string_view str) {
    engine::Log::Error("attempted to spawn a GameObject from recycle bin ({}) but there is no recycle bin setup for it", str);
    return nullptr;
}

void ExplosionPools::OnPremade() {
    if (std::function<void()> cb = _initiCallBack) cb();
}
