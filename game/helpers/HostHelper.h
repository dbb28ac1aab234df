#pragma once
#include "engine/core/TypeRegistry.h"

#include <string_view>

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

/// Lookups that go through the engine: what the pointer is over, and classes by name.
class HostHelper {
public:
    HostHelper() = delete;

    /// The object of the topmost interface element of the canvas under the pointer, or null.
    static engine::GameObject* GetOverUI(const engine::Canvas* canvas);
    /// A registered class by name: the game's own first, then the engine's; null when none matches.
    static const engine::TypeInfo* GetType(std::string_view typeName);
};
