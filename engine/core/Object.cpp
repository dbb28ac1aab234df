/*
 * Keeps the slot registry behind Ref: construction claims a slot and gives it a new generation,
 * destruction clears it, bumps the generation and frees the slot for reuse, so older handles stop
 * matching.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
std::vector<uint32_t> g_freeSlots;
int g_nextInstanceId = 1;
size_t g_liveCount = 0;
}  // namespace

Object::Object(std::string name) : _name(std::move(name)), _instanceId(g_nextInstanceId++) {
    auto& slots = detail::g_objectSlots;
    if (!g_freeSlots.empty()) {
        _slot = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else {
        _slot = static_cast<uint32_t>(slots.size());
        slots.push_back({nullptr, 0});
    }
    // Generation 0 belongs to empty handles, so a live object never carries it.
    auto& s = slots[_slot];
    if (++s.generation == 0) s.generation = 1;
    s.object = this;
    _generation = s.generation;
    ++g_liveCount;
}

Object::~Object() {
    auto& s = detail::g_objectSlots[_slot];
    s.object = nullptr;
    // A slot's first object gets generation 1, its destruction moves the slot to 2, and the next
    // object gets 3.
    if (++s.generation == 0) s.generation = 1;
    g_freeSlots.push_back(_slot);
    --g_liveCount;
}

size_t Object::LiveCount() { return g_liveCount; }

}  // namespace engine
