#include "engine/platform/StorageSync.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// The page's storage script coalesces the calls of one frame into one write to IndexedDB; a page
// built without it has nothing to write to.
EM_JS(void, gluesort_storage_committed, (), {
    if (Module["gluesortStorage"]) Module["gluesortStorage"].committed();
});
#endif

namespace engine::StorageSync {

namespace {
std::function<void()>& Listener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

void Committed() {
#ifdef __EMSCRIPTEN__
    gluesort_storage_committed();
#endif
    if (auto& l = Listener()) l();
}

void SetListener(std::function<void()> listener) { Listener() = std::move(listener); }

}  // namespace engine::StorageSync
