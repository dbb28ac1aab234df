/*
 * Registers the names of BallType and GameState and defines the function their header links
 * against.
 */
#include "game/flow/GameTypes.h"

#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_ENUM(BallType, EnumTableEntries<BallType>());
GLUESORT_REGISTER_ENUM(GameState, EnumTableEntries<GameState>());

namespace gametypes_detail {
bool LinkGameTypeNames() { return true; }
}  // namespace gametypes_detail
