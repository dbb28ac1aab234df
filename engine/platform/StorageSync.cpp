#include "engine/platform/StorageSync.h"

#include <mutex>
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
// The desktop's analytics queue commits on its worker thread.
std::mutex listenerMutex;
std::function<void()> listener;
}  // namespace

void Committed() {
#ifdef __EMSCRIPTEN__
    gluesort_storage_committed();
#endif
    std::function<void()> l;
    {
        std::lock_guard lock(listenerMutex);
        l = listener;
    }
    if (l) l();
}

void SetListener(std::function<void()> l) {
    std::lock_guard lock(listenerMutex);
    listener = std::move(l);
}

}  // namespace engine::StorageSync
