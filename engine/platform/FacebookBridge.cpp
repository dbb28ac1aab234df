/*
 * Chooses between an installed bridge, which is only pointed at, and a default owned here.
 */
#include "engine/platform/FacebookBridge.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<FacebookBridge> g_desktop = std::make_unique<FacebookBridge>();
FacebookBridge* g_facebook = nullptr;
}  // namespace

void FacebookBridge::Init(std::function<void()> onInitComplete) {
    ++_initCalls;
    _initialized = true;
    if (onInitComplete) onInitComplete();
}

FacebookBridge& Facebook() { return g_facebook ? *g_facebook : *g_desktop; }

void SetFacebook(FacebookBridge* bridge) {
    g_facebook = bridge;
    // The new default starts with zero counts; references to the old one end here.
    if (!bridge) g_desktop = std::make_unique<FacebookBridge>();
}

}  // namespace engine
