#include "engine/tween/TweenRunner.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace engine {

namespace {
// Frame times are float sums; an end is reached when the clock is within this of it.
constexpr double kEps = 1e-6;

// Before its delay has passed a tween or sequence only keeps the time; nothing moves yet.
bool WaitingOutDelay(TweenNode& n, double time) {
    // With a delay of 0.5, a time of 0.3 is only stored and the caller stops there; from 0.499999
    // on the node plays.
    if (time + kEps >= n.delay) return false;
    n.position = time;
    return true;
}

// More passes than this in one advance are skipped over rather than played one by one.
constexpr int kMaxPassesPerAdvance = 64;

// Generations come from one counter for every runner, so a handle kept from an engine that has
// gone never matches a node of a later one.
uint32_t g_nextGeneration = 0;
uint32_t NextGeneration() {
    // Skips 0 when the counter wraps, because generation 0 marks a dead or free node.
    if (++g_nextGeneration == 0) ++g_nextGeneration;
    return g_nextGeneration;
}
}  // namespace

TweenRunner* TweenRunner::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->GetOrAddSystem<TweenRunner>() : nullptr;
}

void TweenRunner::Call(const std::function<void()>& fn) {
    // Calling an empty std::function would throw. What a callback throws is caught here, so one
    // failing callback does not end the walk over the other tweens.
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception("{} in a tween callback", e.what());
    } catch (...) {
        Log::Exception("unknown exception in a tween callback");
    }
}

TweenNode& TweenRunner::Create(TweenKind kind, uint32_t& slotOut) {
    if (_nodes.empty()) _nodes.emplace_back();  // slot 0 stays the null slot
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_nodes.size());
        _nodes.emplace_back();
    }
    // Reclaim resets a slot before freeing it, so a reused node starts from the same defaults as a
    // new one.
    TweenNode& n = _nodes[slot];
    n.generation = NextGeneration();
    n.kind = kind;
    // Callbacks and intervals have no timeline to advance by themselves; they take effect only
    // through the sequence that adopts them.
    if (kind != TweenKind::Callback && kind != TweenKind::Interval) _pending.push_back(slot);
    slotOut = slot;
    return n;
}

TweenNode* TweenRunner::Resolve(uint32_t slot, uint32_t generation) {
    // Generation 0 has to be refused here, since an empty handle would otherwise match a dead
    // node. The size test covers handles kept past OnShutdown, which empties the pool.
    if (slot == 0 || generation == 0 || slot >= _nodes.size()) return nullptr;
    TweenNode& n = _nodes[slot];
    return n.generation == generation ? &n : nullptr;
}

double TweenRunner::TotalLength(const TweenNode& n) const {
    if (n.kind == TweenKind::Callback) return 0.0;
    if (n.loops < 0) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per pass: delay 0.5, duration 2 and 3 loops give 6.5.
    return n.delay + n.duration * n.loops;
}

void TweenRunner::Adopt(uint32_t seqSlot, uint32_t childSlot, double at) {
    TweenNode& seq = _nodes[seqSlot];
    TweenNode& child = _nodes[childSlot];
    // Climbs from the sequence through its owners. A cycle would make the recursive advance and
    // the stack walk in Reclaim run without end.
    for (uint32_t p = seqSlot; p != 0; p = _nodes[p].parent) {
        if (p == childSlot) {
            Log::Error("a sequence cannot hold itself");
            return;
        }
    }
    if (child.parent != 0) {
        Log::Error("a tween can belong to one sequence only");
        return;
    }
    // An endless child has infinite length, which would make the sequence itself infinite, so
    // loops is cut to 1 before the length is taken.
    if (child.loops < 0) {
        Log::Warning("an endless tween inside a sequence plays once");
        child.loops = 1;
    }
    // A negative start appends: in a sequence of duration 3, a child of length 2 starts at 3 and
    // the duration becomes 5.
    if (at < 0.0) at = seq.duration;
    // The child may still be listed in _pending or _active; from now on its parent drives it, and
    // OnTweens and Sweep pass over or drop such entries.
    child.parent = seqSlot;
    double end = at + TotalLength(child);
    seq.duration = std::max(seq.duration, end);
    // Finds the place after the entries with an equal start, so children sharing a start play in
    // the order they were added.
    auto it = std::upper_bound(seq.children.begin(), seq.children.end(), at,
                               [](double t, const TweenNode::Entry& e) { return t < e.start; });
    seq.children.insert(it, {childSlot, at});
}

void TweenRunner::MarkDead(uint32_t slot) {
    TweenNode& n = _nodes[slot];
    if (n.generation == 0) return;
    // Handles stop resolving at once, but the node's contents stay until Reclaim, so a callback
    // that kills its own tween is not destroyed while it runs.
    n.generation = 0;
    for (auto& c : n.children) {
        _nodes[c.slot].generation = 0;
        if (!_nodes[c.slot].children.empty()) {
            // Children of a nested sequence die with it; only the root goes to the graveyard.
            std::vector<uint32_t> stack{c.slot};
            while (!stack.empty()) {
                uint32_t s = stack.back();
                stack.pop_back();
                for (auto& cc : _nodes[s].children) {
                    _nodes[cc.slot].generation = 0;
                    stack.push_back(cc.slot);
                }
            }
        }
    }
    // A nested node is freed with its root's tree; queuing it as well would put its slot on _free
    // twice.
    if (n.parent == 0) _graveyard.push_back(slot);
}

void TweenRunner::Reclaim(uint32_t slot) {
    std::vector<uint32_t> stack{slot};
    while (!stack.empty()) {
        uint32_t s = stack.back();
        stack.pop_back();
        for (auto& c : _nodes[s].children) stack.push_back(c.slot);
        // The reset also clears the children list, so the child slots have to be on the stack
        // before it.
        _nodes[s] = TweenNode{};
        _free.push_back(s);
    }
}

void TweenRunner::Sweep() {
    auto dead = [this](uint32_t s) { return _nodes[s].generation == 0 || _nodes[s].parent != 0; };
    // Dead slots leave both lists in the same sweep that frees them. A stale entry would otherwise
    // advance whatever node Create puts in that slot next.
    std::erase_if(_active, dead);
    std::erase_if(_pending, dead);
    for (uint32_t s : _graveyard) Reclaim(s);
    _graveyard.clear();
}

void TweenRunner::Kill(uint32_t slot, bool complete) {
    TweenNode& n = _nodes[slot];
    if (n.generation == 0) return;
    if (n.parent != 0) {
        Log::Warning("a tween inside a sequence stops with its sequence; kill the sequence");
        return;
    }
    uint32_t gen = n.generation;
    // A callback of the jump to the end asked for that same end again: the kill under way
    // finishes it.
    if (n.completing) {
        // A plain kill still takes effect here; the outer kill then sees the changed generation
        // and stops.
        if (!complete) MarkDead(slot);
        return;
    }
    if (complete) {
        // Set before GoTo, whose callbacks may call Kill again. An endless node in pass index 2
        // gets loops 3 below, so the jump ends with its third pass.
        n.completing = true;
        // An endless node completes the pass it is in.
        if (n.loops < 0) n.loops = n.pass + 1;
        // False means that a callback or a lost target has already marked the node dead.
        if (!GoTo(slot, TotalLength(n))) return;
        if (!Alive(slot, gen)) return;
    }
    MarkDead(slot);
}

int TweenRunner::KillTarget(Object* target, bool complete) {
    if (!target) return 0;
    std::vector<std::pair<uint32_t, uint32_t>> hits;
    for (auto* list : {&_active, &_pending})
        for (uint32_t s : *list) {
            TweenNode& n = _nodes[s];
            if (n.generation != 0 && n.parent == 0 && n.hasTarget && n.target.Get() == target)
                hits.emplace_back(s, n.generation);
        }
    int count = 0;
    for (auto [s, gen] : hits)
        if (Alive(s, gen)) {
            Kill(s, complete);
            ++count;
        }
    return count;
}

int TweenRunner::KillAll(bool complete) {
    // Works on a snapshot like KillTarget, so tweens created by completion callbacks during this
    // call keep running.
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (auto* list : {&_active, &_pending})
        for (uint32_t s : *list)
            if (_nodes[s].generation != 0 && _nodes[s].parent == 0) all.emplace_back(s, _nodes[s].generation);
    int count = 0;
    for (auto [s, gen] : all)
        if (Alive(s, gen)) {
            Kill(s, complete);
            ++count;
        }
    return count;
}

int TweenRunner::ActiveCount() const {
    int count = 0;
    for (auto* list : {&_active, &_pending})
        for (uint32_t s : *list) count += _nodes[s].generation != 0 && _nodes[s].parent == 0;
    return count;
}

bool TweenRunner::GoTo(uint32_t slot, double time) {
    switch (_nodes[slot].kind) {
        case TweenKind::Value:
        case TweenKind::Float: return GoToValue(slot, time);
        case TweenKind::Sequence: return GoToSequence(slot, time);
        case TweenKind::Callback:
        case TweenKind::Interval: return true;
    }
    return true;
}

bool TweenRunner::GoToValue(uint32_t slot, double time) {
    TweenNode& n = _nodes[slot];
    const uint32_t gen = n.generation;
    if (WaitingOutDelay(n, time)) return true;
    Object* obj = nullptr;
    if (n.hasTarget) {
        obj = n.target.Get();
        if (!obj) {
            // The target is gone: a tween of its own stops quietly; inside a sequence it is skipped.
            if (n.parent == 0) {
                MarkDead(slot);
                return false;
            }
            n.position = time;
            return true;
        }
    }
    // Time is split into a pass index and a progress within it: duration 2 and local time 5 give
    // pass 2 at progress 0.5.
    const double local = std::max(0.0, time - n.delay);
    int pass = 0;
    float progress = 1.0f;
    bool done = false;
    if (n.duration <= 0.0) {
        done = true;
    } else if (n.loops >= 0 && local + kEps >= n.duration * n.loops) {
        // Holds the end at the last pass with progress 1. With duration 2 and 3 loops, dividing
        // local time 6 would instead give pass 3 at progress 0, which is the start value.
        pass = n.loops - 1;
        done = true;
    } else {
        pass = static_cast<int>(std::floor(local / n.duration));
        progress = static_cast<float>((local - pass * n.duration) / n.duration);
    }
    // The start value is read when the tween first plays after its delay, not when it is created.
    // ResetPass leaves this flag set, so later passes of a sequence reuse the same start.
    if (!n.started) {
        n.started = true;
        if (n.kind == TweenKind::Float) {
            if (n.getter) {
                try {
                    n.from.x = n.getter();
                } catch (const std::exception& e) {
                    Log::Exception("{} in a tween getter", e.what());
                }
            }
        } else if (obj) {
            n.from = n.accessor.get(*obj);
        }
    }
    const float e = Evaluate(n.ease, progress);
    const glm::vec4 v = n.from * (1.0f - e) + n.to * e;
    if (n.kind == TweenKind::Float) {
        if (n.setter) {
            try {
                n.setter(v.x);
            } catch (const std::exception& ex) {
                Log::Exception("{} in a tween setter", ex.what());
            }
        }
    } else if (obj) {
        n.accessor.set(*obj, v);
    }
    // Stored before the callbacks, since a completing kill from onUpdate reads the pass to find an
    // endless node's end.
    n.position = time;
    n.pass = pass;
    return Notify(slot, gen, done);
}

// The update callback, then once the completion callback; false when a callback killed the tween.
bool TweenRunner::Notify(uint32_t slot, uint32_t gen, bool done) {
    TweenNode& n = _nodes[slot];
    Call(n.onUpdate);
    if (!Alive(slot, gen)) return false;
    if (done && !n.finished) {
        // Set before the call, so an onComplete that asks for a completing kill does not run
        // itself again.
        n.finished = true;
        Call(n.onComplete);
        if (!Alive(slot, gen)) return false;
    }
    return true;
}

bool TweenRunner::GoToSequence(uint32_t slot, double time) {
    TweenNode& n = _nodes[slot];
    const uint32_t gen = n.generation;
    if (WaitingOutDelay(n, time)) return true;
    if (n.hasTarget && !n.target) {
        if (n.parent == 0) {
            MarkDead(slot);
            return false;
        }
        n.position = time;
        return true;
    }
    const double local = std::max(0.0, time - n.delay);
    // Read once, so a callback that appends to the sequence does not alter the pass arithmetic of
    // this advance.
    const double d = n.duration;
    int pass = 0;
    double u = 0.0;
    bool done = false;
    if (d <= 0.0) {
        done = true;
    } else if (n.loops >= 0 && local + kEps >= d * n.loops) {
        pass = n.loops - 1;
        u = d;
        done = true;
    } else {
        pass = static_cast<int>(std::floor(local / d));
        u = local - pass * d;
    }
    // Going from pass 0 to pass 100, the children are rewound and the pass set to 99. Pass 99 then
    // plays in full and 100 up to u, while the callbacks left in the passes before are not run.
    if (pass - n.pass > kMaxPassesPerAdvance) {
        ResetPass(slot);
        n.pass = pass - 1;
    }
    // Plays each crossed pass to its end before rewinding, so its remaining callbacks run. With
    // duration 2, moving from 1.5 to 4.5 finishes passes 0 and 1, then plays pass 2 to 0.5.
    while (n.pass < pass) {
        if (!RunChildren(slot, d)) return false;
        ResetPass(slot);
        ++n.pass;
    }
    if (!RunChildren(slot, u)) return false;
    n.position = time;
    return Notify(slot, gen, done);
}

bool TweenRunner::RunChildren(uint32_t slot, double local) {
    const uint32_t gen = _nodes[slot].generation;
    // Index walk: a callback may append to this very sequence.
    for (size_t i = 0; i < _nodes[slot].children.size(); ++i) {
        // Copied, because an append from a callback can reallocate the children vector.
        const TweenNode::Entry e = _nodes[slot].children[i];
        TweenNode& c = _nodes[e.slot];
        if (c.finished) continue;
        if (local + kEps < e.start) break;  // children are in start order
        if (c.kind == TweenKind::Callback) {
            c.finished = true;
            Call(c.onComplete);
        } else if (c.kind != TweenKind::Interval) {
            // Clamped to the child's own timeline: a child at 1 with length 2 gets 2 when local is
            // 5, and so lands exactly on its end.
            double ct = std::min(std::max(0.0, local - e.start), TotalLength(c));
            // The result is not needed: a nested child dies only together with its root, which
            // also zeroes this sequence's generation and is caught by the test below.
            GoTo(e.slot, ct);
        }
        if (!Alive(slot, gen)) return false;
    }
    return true;
}

void TweenRunner::ResetPass(uint32_t slot) {
    TweenNode& n = _nodes[slot];
    // Rewind in reverse so that the earliest tween of each value leaves its start value in place.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) {
        TweenNode& c = _nodes[it->slot];
        if (c.kind == TweenKind::Sequence) ResetPass(it->slot);
        // If one child moves x from 0 to 5 and a later one from 5 to 9, the later writes 5 first
        // and the earlier then writes 0.
        if (c.started && (c.kind == TweenKind::Value || c.kind == TweenKind::Float)) {
            if (c.kind == TweenKind::Float) {
                if (c.setter) c.setter(c.from.x);
            } else if (Object* obj = c.hasTarget ? c.target.Get() : nullptr) {
                c.accessor.set(*obj, c.from);
            }
        }
        c.finished = false;
        c.position = 0.0;
        c.pass = 0;
    }
}

void TweenRunner::OnTweens(float dt) {
    for (uint32_t s : _pending)
        if (_nodes[s].generation != 0 && _nodes[s].parent == 0) _active.push_back(s);
    _pending.clear();
    // Nodes that callbacks create during the walk go to _pending and start in the next tween
    // phase.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t s = _active[i];
        TweenNode& n = _nodes[s];
        // The callback of a node earlier in the list may have killed this one or put it into a
        // sequence.
        if (n.generation == 0 || n.parent != 0) continue;
        const uint32_t gen = n.generation;
        if (!GoTo(s, n.position + dt)) continue;
        // A top-level node that reached its end is removed here; its completion callback has
        // already run inside GoTo.
        if (Alive(s, gen) && _nodes[s].finished) MarkDead(s);
    }
    Sweep();
}

void TweenRunner::OnShutdown() {
    // Callbacks may hold handles and closures over scene objects that are about to go.
    _active.clear();
    _pending.clear();
    _graveyard.clear();
    _free.clear();
    // Unfinished tweens are dropped without their completion callbacks. The next Create makes the
    // null slot again.
    _nodes.clear();
}

}  // namespace engine
