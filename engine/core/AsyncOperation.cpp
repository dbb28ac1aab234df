#include "engine/core/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (_done) {
        callback(*this);
        return;
    }
    _callbacks.push_back(std::move(callback));
}

void AsyncOperation::Finish() {
    if (_done) return;
    _done = true;
    // Callbacks may add callbacks or drop the last owner; run from a local list.
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    for (auto& cb : callbacks) cb(*this);
}

}  // namespace engine
