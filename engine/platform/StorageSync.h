#pragma once
#include <functional>

namespace engine {

/// Where durable files (the settings store, the analytics queue) tell the platform that a change
/// has been committed. On the desktop the file system already holds it and nothing more happens;
/// in the browser the data folder lives in memory and is copied to IndexedDB after the frame in
/// which it changed (engine/platform/web/persistent-storage.js).
namespace StorageSync {

/// The folder the web build keeps in the browser's persistent storage.
inline constexpr const char* WebDataDir = "/data";

/// Called after a change to a persistent file has been committed; cheap, any number per frame, any thread.
void Committed();

/// Replaces what Committed also calls (tests observe the calls; empty removes it).
void SetListener(std::function<void()> listener);

}  // namespace StorageSync
}  // namespace engine
