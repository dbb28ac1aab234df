#pragma once

namespace engine {

/// What a pointer did.
enum class PointerAction { Down, Move, Up };

}  // namespace engine
