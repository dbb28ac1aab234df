#pragma once
#include <functional>

namespace engine {

/// Registers a function to run once when the game starts, before the first scene loads.
/// Use from a static initialiser: `static const bool reg = engine::RegisterStartupHook(&Init);`.
bool RegisterStartupHook(void (*hook)(), int order = 0);
/// Runs the registered hooks in order (then registration order); later calls do nothing.
void RunStartupHooks();
/// Lets tests run the hooks again.
void ResetStartupHooksForTests();

}  // namespace engine
