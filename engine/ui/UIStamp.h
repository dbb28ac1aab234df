#pragma once
#include <cstdint>

namespace engine::detail {
/// Bumped whenever the set or order of drawn interface elements may have changed (a graphic or
/// group enabled or disabled, a rect transform re-parented or re-ordered); canvases rebuild their
/// element lists only when it moved.
inline uint64_t g_uiStructureStamp = 1;
inline void TouchUIStructure() { ++g_uiStructureStamp; }
}  // namespace engine::detail
