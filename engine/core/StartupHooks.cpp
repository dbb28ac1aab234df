/*
 * Collects functions during static initialisation and runs them once, sorted by order, when the
 * game starts.
 */
#include "engine/core/StartupHooks.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Hook {
    void (*fn)();
    int order;
    size_t seq;
};
// A function-local static exists from its first use, so static initialisers in other source files
// can register in any sequence.
std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}
bool g_ran = false;
}  // namespace

bool RegisterStartupHook(void (*hook)(), int order) {
    if (!hook) return false;
    Hooks().push_back({hook, order, Hooks().size()});
    return true;
}

void RunStartupHooks() {
    if (g_ran) return;
    g_ran = true;
    // Works on a copy: a hook registered by a running hook cannot upset this loop, and is not run
    // by it.
    auto hooks = Hooks();
    std::stable_sort(hooks.begin(), hooks.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
    for (auto& h : hooks) h.fn();
}

void ResetStartupHooksForTests() { g_ran = false; }

}  // namespace engine
