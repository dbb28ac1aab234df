#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Ends a subscription when it goes out of scope (or on Disconnect).
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : _disconnect(std::move(disconnect)) {}
    Connection(Connection&& o) noexcept : _disconnect(std::move(o._disconnect)) { o._disconnect = nullptr; }
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            _disconnect = std::move(o._disconnect);
            o._disconnect = nullptr;
        }
        return *this;
    }
    ~Connection() { Disconnect(); }
    /// Ends the subscription now.
    void Disconnect() {
        if (_disconnect) {
            auto d = std::move(_disconnect);
            _disconnect = nullptr;
            d();
        }
    }
    /// True while the subscription is held by this connection.
    bool Connected() const { return static_cast<bool>(_disconnect); }
    /// Keeps the subscription for the life of the signal.
    void Release() { _disconnect = nullptr; }

private:
    std::function<void()> _disconnect;
};

/// A list of callbacks; subscribers may leave while it is being emitted.
template <class... Args>
class Signal {
public:
    Signal() : _state(std::make_shared<State>()) {}
    /// Adds a callback; it stays while the returned connection lives.
    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) {
        uint64_t id = ++_state->nextId;
        _state->slots.push_back({id, std::move(fn)});
        std::weak_ptr<State> weak = _state;
        return Connection([weak, id] {
            if (auto s = weak.lock())
                for (auto& slot : s->slots)
                    if (slot.id == id) slot.fn = nullptr;
        });
    }
    /// Calls every callback connected before the call began.
    void Emit(Args... args) {
        auto state = _state;  // a callback may destroy the signal's owner
        ++state->emitting;
        size_t n = state->slots.size();
        for (size_t i = 0; i < n; ++i) {
            auto fn = state->slots[i].fn;
            if (fn) fn(args...);
        }
        // Only the outermost emit compacts, so nested emits never shift the outer walk.
        if (--state->emitting == 0) std::erase_if(state->slots, [](const SlotEntry& s) { return !s.fn; });
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& s : _state->slots) n += s.fn != nullptr;
        return n;
    }

private:
    struct SlotEntry {
        uint64_t id;
        std::function<void(Args...)> fn;
    };
    struct State {
        std::vector<SlotEntry> slots;
        uint64_t nextId = 0;
        int emitting = 0;
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine
