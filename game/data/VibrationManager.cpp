/*
 * Reads the vibration switch at each call, so a change counts from the next buzz.
 */
#include "game/data/VibrationManager.h"

#include "game/data/GameDataAdapter.h"
#include "game/data/Vibration.h"

#include <cstdint>

void VibrationManager::Vibrate(int num) {
    bool on = GameDataAdapter::IsShock();
    if (num != 0 && on) Vibration::Vibrate(static_cast<int64_t>(num));
}
