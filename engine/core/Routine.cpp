#include "engine/core/Routine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {

namespace {
// Waits may begin before the scaled clock moves; a small slack keeps sums of frame times exact enough.
constexpr double kTimeSlack = 1e-6;

RoutineScheduler& SchedulerOf(std::coroutine_handle<RoutinePromise> h) { return *h.promise().scheduler; }
}  // namespace

void RoutinePromise::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception("routine failed: {}", e.what());
    } catch (...) {
        Log::Exception("routine failed with an unknown exception");
    }
    // Resume checks this flag and destroys the frame, so one failing routine does not stop the
    // others.
    done = true;
}

Routine::~Routine() {
    // A routine that was never started still owns its frame.
    if (_handle) _handle.destroy();
}

bool RoutineHandle::IsRunning() const { return _scheduler && _scheduler->IsRunning(_slot, _generation); }

bool RoutineHandle::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutinePromise& p = h.promise();
    p.waitRoutine = *this;
    SchedulerOf(h).WaitPoll(p, WaitKind::Routine);
    return true;
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
    RoutinePromise& pp = parent.promise();
    // The child inherits owner and epoch, so the owner's end or a new epoch drops both.
    started = pp.scheduler->StartChild(pp.owner.Get(), pp.epoch, child);
    child = {};
    if (!started.IsRunning()) return false;  // finished synchronously: go on without waiting
    pp.waitRoutine = started;
    pp.scheduler->WaitPoll(pp, WaitKind::Routine);
    return true;
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const { SchedulerOf(h).WaitNextFrame(h.promise()); }

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    SchedulerOf(h).WaitFixedStep(h.promise());
}

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutinePromise& p = h.promise();
    p.until = Time::TimeSinceStart() + seconds;
    p.scheduler->WaitPoll(p, WaitKind::Seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutinePromise& p = h.promise();
    p.until = Time::UnscaledTime() + seconds;
    p.scheduler->WaitPoll(p, WaitKind::RealSeconds);
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutinePromise& p = h.promise();
    p.condition = std::move(condition);
    p.conditionWhile = false;
    p.scheduler->WaitPoll(p, WaitKind::Condition);
}

void WaitWhile::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutinePromise& p = h.promise();
    p.condition = std::move(condition);
    p.conditionWhile = true;
    p.scheduler->WaitPoll(p, WaitKind::Condition);
}

void WaitForOperation::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutinePromise& p = h.promise();
    p.waitOperation = std::move(operation);
    p.scheduler->WaitPoll(p, WaitKind::Async);
}

RoutineScheduler::~RoutineScheduler() {
    for (Slot& s : _slots) {
        if (s.promise) {
            auto h = std::coroutine_handle<RoutinePromise>::from_promise(*s.promise);
            // Cleared first, so a handle asked during the frame's teardown reports not running.
            s.promise = nullptr;
            h.destroy();
        }
    }
}

RoutineHandle RoutineScheduler::Register(RoutinePromise& p) {
    uint32_t index;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.push_back({});
    }
    _slots[index].promise = &p;
    p.slot = index;
    p.scheduler = this;
    ++_live;
    return RoutineHandle(this, index, _slots[index].generation);
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    auto h = routine._handle;
    // Emptied so that the parameter's destructor does not destroy the frame that is handed on.
    routine._handle = {};
    if (!h) return {};
    return StartChild(&owner, owner._routineEpoch, h);
}

RoutineHandle RoutineScheduler::StartChild(Behaviour* owner, uint32_t epoch, std::coroutine_handle<RoutinePromise> h) {
    if (!h) return {};
    if (!owner) {
        h.destroy();
        return {};
    }
    RoutinePromise& p = h.promise();
    p.owner = owner;
    p.epoch = epoch;
    // Taken before Resume, which destroys p if the routine ends without waiting; the handle's
    // generation is then outdated and it reads as not running.
    RoutineHandle handle = Register(p);
    Resume(p);
    return handle;
}

bool RoutineScheduler::IsRunning(uint32_t slot, uint32_t generation) const {
    if (slot >= _slots.size()) return false;
    const Slot& s = _slots[slot];
    return s.generation == generation && s.promise && !ShouldDrop(*s.promise);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle._scheduler != this || handle._slot >= _slots.size()) return;
    Slot& s = _slots[handle._slot];
    // Only a mark: a wait list may still hold a raw pointer to the promise, or the routine may be
    // stopping itself. In that case it runs on to its next wait and is dropped from there.
    if (s.generation == handle._generation && s.promise) s.promise->stopped = true;
}

bool RoutineScheduler::ShouldDrop(const RoutinePromise& p) const {
    if (p.done || p.stopped) return true;
    Behaviour* b = p.owner.Get();
    return !b || b->_routineEpoch != p.epoch;
}

void RoutineScheduler::Destroy(RoutinePromise& p) {
    Slot& s = _slots[p.slot];
    s.promise = nullptr;
    if (++s.generation == 0) s.generation = 1;
    _freeSlots.push_back(p.slot);
    --_live;
    // Comes last because p lives inside the frame and is gone after this call.
    std::coroutine_handle<RoutinePromise>::from_promise(p).destroy();
}

void RoutineScheduler::Resume(RoutinePromise& p) {
    // Old wait data is cleared before resuming, since the body may begin its next wait during
    // resume and store new data in the same fields.
    p.wait = WaitKind::None;
    p.waitOperation.reset();
    p.condition = nullptr;
    std::coroutine_handle<RoutinePromise>::from_promise(p).resume();
    // The routine either waits again (it put itself on a list) or has ended.
    if (p.done) Destroy(p);
}

void RoutineScheduler::WaitNextFrame(RoutinePromise& p) {
    p.wait = WaitKind::NextFrame;
    // A wait begun in frame 7 carries stamp 7 and can end only once _frame is 8 or more.
    p.waitStamp = _frame;
    _frameWaiters.push_back(&p);
}

void RoutineScheduler::WaitFixedStep(RoutinePromise& p) {
    p.wait = WaitKind::FixedStep;
    p.waitStamp = _fixedStep;
    _fixedWaiters.push_back(&p);
}

void RoutineScheduler::WaitPoll(RoutinePromise& p, WaitKind kind) {
    p.wait = kind;
    p.waitStamp = _frame;
    _pollWaiters.push_back(&p);
}

void RoutineScheduler::ResumeFixedStep() {
    // Resumed routines append to _fixedWaiters while the loop runs, so it walks a swapped-out list
    // that does not grow.
    _fixedSwap.swap(_fixedWaiters);
    for (RoutinePromise* p : _fixedSwap) {
        if (ShouldDrop(*p)) {
            Destroy(*p);
        } else if (p->waitStamp >= _fixedStep) {
            _fixedWaiters.push_back(p);  // began waiting in this very step
        } else {
            Resume(*p);
        }
    }
    _fixedSwap.clear();
}

void RoutineScheduler::ResumeFrame() {
    _frameSwap.swap(_frameWaiters);
    for (RoutinePromise* p : _frameSwap) {
        if (ShouldDrop(*p)) {
            Destroy(*p);
        } else if (p->waitStamp >= _frame) {
            _frameWaiters.push_back(p);
        } else {
            Resume(*p);
        }
    }
    _frameSwap.clear();

    // This pass also sees polls begun in the loop above; their stamp equals _frame, so they stay
    // for a later frame.
    _pollSwap.swap(_pollWaiters);
    for (RoutinePromise* p : _pollSwap) {
        // Tested before the condition, so a predicate is not called once its owner is gone.
        if (ShouldDrop(*p)) {
            Destroy(*p);
            continue;
        }
        bool ready = false;
        if (p->waitStamp < _frame) {
            switch (p->wait) {
                // A 0.5 second wait begun at 10.0 has until = 10.5 and ends in the first pass with
                // _time at 10.499999 or later.
                case WaitKind::Seconds: ready = _time + kTimeSlack >= p->until; break;
                case WaitKind::RealSeconds: ready = _realTime + kTimeSlack >= p->until; break;
                // conditionWhile flips the test: WaitUntil ends when the predicate gives true
                // (true != false), WaitWhile when it gives false (false != true).
                case WaitKind::Condition: ready = !p->condition || (p->condition() != p->conditionWhile); break;
                // A child that ended earlier in this pass already reads as not running, so its
                // parent need not wait another frame.
                case WaitKind::Routine: ready = !p->waitRoutine.IsRunning(); break;
                case WaitKind::Async: ready = !p->waitOperation || p->waitOperation->IsDone(); break;
                default: ready = true; break;
            }
        }
        if (ready) {
            Resume(*p);
        } else {
            _pollWaiters.push_back(p);
        }
    }
    _pollSwap.clear();
}

}  // namespace engine
