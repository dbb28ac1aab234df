#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Base of runtime data that another module hangs on an asset (a GL texture, a Bullet shape, ...).
struct AssetRuntimeData {
    virtual ~AssetRuntimeData() = default;
};

/// Base of every asset of the store: its store path and typed slots for modules' runtime data.
///
/// Runtime data is kept on the asset itself, one slot per data type, so that it lives exactly as long
/// as the shared asset and needs no side map keyed by pointers that could be reused.
class Asset {
public:
    Asset() = default;
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    /// Store path without extension ("BallMats/Level1/Left_1"); empty for assets made in code.
    const std::string& Path() const { return _path; }
    /// Last segment of the path, or the name given to an asset made in code.
    const std::string& Name() const { return _name; }
    /// Sets the path (and the name from its last segment); the store calls this when it loads.
    void SetPath(std::string path);
    /// Renames the asset without touching its path.
    void SetName(std::string name) { _name = std::move(name); }

    /// The runtime data of type D, or null if no module attached one.
    template <class D>
    D* RuntimeData() const {
        for (const auto& [key, data] : _runtime)
            if (key == &SlotKey<D>) return static_cast<D*>(data.get());
        return nullptr;
    }
    /// The runtime data of type D, made from the arguments when absent.
    template <class D, class... A>
    D& AttachRuntimeData(A&&... args) {
        if (D* d = RuntimeData<D>()) return *d;
        auto owned = std::make_unique<D>(std::forward<A>(args)...);
        D& ref = *owned;
        _runtime.emplace_back(&SlotKey<D>, std::move(owned));
        return ref;
    }
    /// Drops the runtime data of type D (e.g. when a GL context is lost).
    template <class D>
    void DetachRuntimeData() {
        for (auto it = _runtime.begin(); it != _runtime.end(); ++it)
            if (it->first == &SlotKey<D>) {
                _runtime.erase(it);
                return;
            }
    }

private:
    // One distinct address per runtime data type, so the slots need no RTTI.
    template <class D>
    static inline const char SlotKey = 0;

    std::string _path;
    std::string _name;
    std::vector<std::pair<const void*, std::unique_ptr<AssetRuntimeData>>> _runtime;
};

inline void Asset::SetPath(std::string path) {
    auto slash = path.rfind('/');
    _name = slash == std::string::npos ? path : path.substr(slash + 1);
    _path = std::move(path);
}

}  // namespace engine
