#pragma once
#include "engine/core/TypeRegistry.h"

#include <string_view>

/// Lookups that go through the engine: classes by name.
class HostHelper {
public:
    HostHelper() = delete;

    /// A registered class by name: the game's own first, then the engine's; null when none matches.
    static const engine::TypeInfo* GetType(std::string_view typeName);
};
