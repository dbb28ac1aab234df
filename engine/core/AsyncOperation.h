#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Work that completes in a later frame (scene loads, asset loads); routines can await it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    /// True once the work is complete.
    bool IsDone() const { return _done; }
    /// 0 to 1; 1 when done.
    float Progress() const { return _done ? 1.0f : _progress; }
    /// Runs the callback on completion (at once when already complete).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);
    /// Producer side: marks the work complete and runs the completion callbacks once.
    void Finish();
    /// Producer side: reports partial progress.
    void SetProgress(float p) { _progress = p; }

private:
    bool _done = false;
    float _progress = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> _callbacks;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
