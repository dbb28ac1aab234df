#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// What a node of the tween pool is.
enum class TweenKind : uint8_t { Value, Float, Sequence, Callback, Interval };

/// One tween, sequence, interval or callback in the runner's pool.
struct TweenNode {
    /// Matches live handles; 0 once the node is killed or free.
    uint32_t generation = 0;
    TweenKind kind = TweenKind::Value;
    Ease ease = kDefaultEase;
    bool started = false;   ///< start value read
    bool finished = false;  ///< reached the end of its last pass (in its sequence's current pass)
    bool hasTarget = false;
    bool completing = false;  ///< a kill with complete is jumping it to its end
    uint32_t parent = 0;      ///< slot of the owning sequence, 0 for a top-level node
    int loops = 1;            ///< -1: endless
    double delay = 0.0;
    double duration = 0.0;  ///< one pass
    double position = 0.0;  ///< time reached, delay included
    int pass = 0;           ///< index of the pass being played
    Ref<Object> target;
    TweenAccessor accessor;
    glm::vec4 from{0.0f}, to{0.0f};
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onUpdate, onComplete;
    /// A sequence's timeline, in start order.
    struct Entry {
        uint32_t slot;
        double start;
    };
    std::vector<Entry> children;
};

/// Nodes in fixed chunks: addresses stay put as the pool grows, and neighbours share cache lines.
class TweenNodePool {
public:
    TweenNode& operator[](size_t i) { return _chunks[i >> kShift][i & kMask]; }
    const TweenNode& operator[](size_t i) const { return _chunks[i >> kShift][i & kMask]; }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    void emplace_back() {
        if ((_size >> kShift) >= _chunks.size()) _chunks.push_back(std::make_unique<TweenNode[]>(size_t{1} << kShift));
        ++_size;
    }
    void clear() {
        _chunks.clear();
        _size = 0;
    }

private:
    static constexpr size_t kShift = 6;
    static constexpr size_t kMask = (size_t{1} << kShift) - 1;
    std::vector<std::unique_ptr<TweenNode[]>> _chunks;
    size_t _size = 0;
};

/// Advances every tween by the frame's scaled time in the tween phase of the frame loop.
/// Nodes live in a pool with stable addresses; killed nodes are reclaimed only after the phase,
/// so callbacks may create and kill tweens freely while the runner walks its list.
class TweenRunner : public EngineSystem {
public:
    /// The current engine's runner (added on first use); null when no engine runs.
    static TweenRunner* Get();

    /// Makes a node; it joins the running list at the next tween phase.
    TweenNode& Create(TweenKind kind, uint32_t& slotOut);
    /// The live node of a handle, or null.
    TweenNode* Resolve(uint32_t slot, uint32_t generation);
    TweenNode& At(uint32_t slot) { return _nodes[slot]; }
    /// Stops a node (with complete: jumps to its end first); nested nodes cannot be killed alone.
    void Kill(uint32_t slot, bool complete);
    int KillTarget(Object* target, bool complete);
    int KillAll(bool complete);
    /// Top-level nodes running or waiting.
    int ActiveCount() const;
    /// Moves a node under a sequence at a time (-1: at its end).
    void Adopt(uint32_t seqSlot, uint32_t childSlot, double at);
    /// Length of a node with its delay and all its passes (infinite for endless loops).
    double TotalLength(const TweenNode& n) const;

    void OnTweens(float dt) override;
    void OnShutdown() override;

private:
    /// Moves a node to a time of its own timeline. Returns false when the node died meanwhile.
    bool GoTo(uint32_t slot, double time);
    bool GoToValue(uint32_t slot, double time);
    bool GoToSequence(uint32_t slot, double time);
    /// Plays a sequence's children from where they are to a time of the current pass.
    bool RunChildren(uint32_t slot, double local);
    void ResetPass(uint32_t slot);
    bool Alive(uint32_t slot, uint32_t gen) const { return _nodes[slot].generation == gen; }
    void MarkDead(uint32_t slot);
    void Reclaim(uint32_t slot);
    void Sweep();
    /// Runs a callback, logging what it throws.
    static void Call(const std::function<void()>& fn);
    bool Notify(uint32_t slot, uint32_t gen, bool done);

    TweenNodePool _nodes;  // slot 0 unused
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _active;
    std::vector<uint32_t> _pending;
    std::vector<uint32_t> _graveyard;
};

}  // namespace engine
