/*
 * Translates between layer names and indices through the settings Physics::Settings() returns,
 * which are the defaults until a world exists.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/Physics.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
    // Unused layers have empty names, so an empty query would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& names = Physics::Settings().LayerNames;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Physics::Settings().LayerNames[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace engine
