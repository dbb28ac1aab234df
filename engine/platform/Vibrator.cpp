/*
 * Routes callers to the installed bridge, which must outlive its use here, or to a do-nothing
 * default.
 */
#include "engine/platform/Vibrator.h"

namespace engine {

namespace {
VibratorBridge g_desktopVibrator;
VibratorBridge* g_vibrator = nullptr;
}  // namespace

VibratorBridge& Vibrator() { return g_vibrator ? *g_vibrator : g_desktopVibrator; }

void SetVibrator(VibratorBridge* bridge) { g_vibrator = bridge; }

}  // namespace engine
