#include "game/flow/StateMapping.h"

void StateMapping::DoNothing() {}

engine::Routine StateMapping::EndAtOnce() { co_return; }
