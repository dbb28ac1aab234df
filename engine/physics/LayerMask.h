#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Layer names and masks of the current project settings.
class LayerMask {
public:
    /// Index of the named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// Name of a layer; empty when the index is out of range or unused.
    static std::string LayerToName(int layer);
    /// Mask with the bits of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Every layer.
    static constexpr uint32_t All = 0xFFFFFFFFu;
};

}  // namespace engine
