#pragma once
#include "engine/core/AsyncOperation.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class RoutineScheduler;
struct RoutinePromise;

/// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, NextFrame, FixedStep, Seconds, RealSeconds, Condition, Routine, Async };

/// Handle to a running routine; empty or stale handles report not running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    /// True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

    /// Awaiting a handle waits until that routine ends.
    bool await_ready() const noexcept { return !IsRunning(); }
    bool await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* s, uint32_t slot, uint32_t gen) : _scheduler(s), _slot(slot), _generation(gen) {}
    RoutineScheduler* _scheduler = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

/// The return type of a routine: a coroutine that is started on a behaviour.
class Routine {
public:
    using promise_type = RoutinePromise;
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine();

    /// Inside a routine, `co_await Child()` starts the child on the same behaviour and waits for its end.
    struct ChildAwaiter {
        std::coroutine_handle<RoutinePromise> child;
        RoutineHandle started;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<RoutinePromise> parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && noexcept {
        ChildAwaiter a{_handle, {}};
        _handle = {};
        return a;
    }

private:
    friend struct RoutinePromise;
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<RoutinePromise> h) : _handle(h) {}
    std::coroutine_handle<RoutinePromise> _handle;
};

/// Per-routine state, kept in the coroutine frame.
struct RoutinePromise {
    RoutineScheduler* scheduler = nullptr;
    Ref<Behaviour> owner;
    uint32_t epoch = 0;
    uint32_t slot = 0;
    bool done = false;
    bool stopped = false;
    WaitKind wait = WaitKind::None;
    uint64_t waitStamp = 0;  // frame or physics step in which the wait began
    double until = 0.0;
    std::function<bool()> condition;
    bool conditionWhile = false;
    RoutineHandle waitRoutine;
    AsyncOperationPtr waitOperation;

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
        done = true;
        return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
};

/// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
/// Waits a number of seconds of scaled game time.
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
/// Waits a number of seconds of unscaled time.
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
/// Waits for the next physics step (resumes after that step's FixedUpdate).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
/// Waits until the condition holds; checked once a frame after Update.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};
/// Waits while the condition holds.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || !condition(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};
/// Waits for an asynchronous operation to complete.
struct WaitForOperation {
    AsyncOperationPtr operation;
    bool await_ready() const noexcept { return !operation || operation->IsDone(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};
/// `co_await someOperationPtr` waits for it, as WaitForOperation does.
template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
WaitForOperation operator co_await(std::shared_ptr<Op> op) {
    return WaitForOperation{std::move(op)};
}

/// Owns every live routine and resumes them at the frame loop's points.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the routine, runs it to its first wait and returns its handle.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    RoutineHandle StartChild(Behaviour* owner, uint32_t epoch, std::coroutine_handle<RoutinePromise> h);
    /// Marks the routine stopped; its frame is freed when the scheduler next reaches it.
    void Stop(const RoutineHandle& handle);
    bool IsRunning(uint32_t slot, uint32_t generation) const;

    /// The frame loop tells the scheduler where the clocks stand before routines run or wait.
    void SetNow(uint64_t frame, uint64_t fixedStep, double time, double realTime) {
        _frame = frame, _fixedStep = fixedStep, _time = time, _realTime = realTime;
    }
    /// Resumes routines waiting for a physics step (after that step's FixedUpdate).
    void ResumeFixedStep();
    /// Resumes routines waiting for a frame, a time, a condition, a routine or an operation.
    void ResumeFrame();

    /// Called by the awaiters.
    void WaitNextFrame(RoutinePromise& p);
    void WaitFixedStep(RoutinePromise& p);
    void WaitPoll(RoutinePromise& p, WaitKind kind);

    /// Number of live routines.
    size_t LiveCount() const { return _live; }
    uint64_t CurrentFrame() const { return _frame; }

private:
    struct Slot {
        RoutinePromise* promise = nullptr;
        uint32_t generation = 1;
    };
    bool ShouldDrop(const RoutinePromise& p) const;
    void Resume(RoutinePromise& p);
    void Destroy(RoutinePromise& p);
    RoutineHandle Register(RoutinePromise& p);

    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<RoutinePromise*> _frameWaiters, _frameSwap;
    std::vector<RoutinePromise*> _fixedWaiters, _fixedSwap;
    std::vector<RoutinePromise*> _pollWaiters, _pollSwap;
    uint64_t _frame = 0;
    uint64_t _fixedStep = 0;
    double _time = 0.0;
    double _realTime = 0.0;
    size_t _live = 0;
};

}  // namespace engine
