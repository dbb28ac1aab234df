/*
 * Answers the level, custom and ATT calls with a log line only; names, scores and values are
 * ignored and nothing leaves the process. The remaining operations are empty bodies in the header.
 */
#include "game/publisher/internal/AppsFlyerManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(Larkspin::Internal::Analytics::AppsFlyerManager, engine::Behaviour);

namespace Larkspin::Internal::Analytics {

namespace {
void NotImplemented() { engine::Log::Info("Not implemented in AppsFlyer"); }
}  // namespace

// Logs its own text, but the result itself is neither printed nor passed on.
void AppsFlyerManager::SendAttResult(const std::string&) { engine::Log::Info("Send ATT result to Appsflyer"); }
void AppsFlyerManager::LevelStarted(const std::string&) { NotImplemented(); }
void AppsFlyerManager::LevelPassed(const std::string&, int) { NotImplemented(); }
void AppsFlyerManager::LevelFailed(const std::string&, int) { NotImplemented(); }
void AppsFlyerManager::CustomEvent(const std::string&) { NotImplemented(); }
void AppsFlyerManager::CustomEvent(const std::string&, float) { NotImplemented(); }

}  // namespace Larkspin::Internal::Analytics
