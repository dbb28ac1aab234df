#include "engine/platform/FacebookBridge.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<FacebookBridge> g_desktop = std::make_unique<FacebookBridge>();
FacebookBridge* g_facebook = nullptr;
}  // namespace

// An override may keep the callback to run later, when its SDK answers: it takes its own copy.
void FacebookBridge::Init(std::function<void()> onInitComplete) {  // NOLINT(performance-unnecessary-value-param)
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
