#pragma once
#include <cstdint>

namespace bot {

/// A digest of what a run has come to: the pose and velocities of every rigid body in every
/// loaded scene (in scene and tree order), the game's state, its cycle and real level, and the
/// values in the settings store. Runs with the same seed, frame time and input give the same
/// digest, process after process.
uint64_t StateHash();

}  // namespace bot
