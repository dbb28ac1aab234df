#include "game/publisher/analytics/AnalyticsManager.h"

#include "game/publisher/analytics/Level.h"
#include "game/publisher/internal/AnalyticsManager.h"
#include "game/publisher/internal/LarkspinInternal.h"

#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(Larkspin::VantaSDK::Analytics::AnalyticsManager, engine::Behaviour);

namespace Larkspin::VantaSDK::Analytics {

// Holding the handles by unique_ptr keeps each at a fixed address while the vector grows, so
// references from GetLevel stay valid until ResetLevelsForTests clears the list.
std::vector<std::unique_ptr<Level>>& AnalyticsManager::_analyticsLevels() {
    static std::vector<std::unique_ptr<Level>> levels;
    return levels;
}

ILevel& AnalyticsManager::GetLevel(int levelNumber) { return GetLevel(std::to_string(levelNumber)); }

ILevel& AnalyticsManager::GetLevel(const std::string& levelName) {
    auto& levels = _analyticsLevels();
    // Keys are compared as exact text: 7 and "7" share a handle, but "007" gets its own, with its
    // own start time, although both report as Level_0007.
    for (auto& level : levels)
        if (level->LevelNumber() == levelName) return *level;
    levels.push_back(std::make_unique<Level>(levelName, Internal::LarkspinInternal::Analytics()));
    return *levels.back();
}

void AnalyticsManager::ResetLevelsForTests() { _analyticsLevels().clear(); }

// The cross-promotion stub has nothing to initialise.
void AnalyticsManager::Initialize() { Internal::LarkspinInternal::Analytics().Initialize(); }

void AnalyticsManager::LevelStarted(const std::string& levelName) {
    Internal::LarkspinInternal::Analytics().LevelStarted(levelName);
}
void AnalyticsManager::LevelPassed(const std::string& levelName, int score) {
    Internal::LarkspinInternal::Analytics().LevelPassed(levelName, score);
}
void AnalyticsManager::LevelFailed(const std::string& levelName, int score) {
    Internal::LarkspinInternal::Analytics().LevelFailed(levelName, score);
}
void AnalyticsManager::CustomEvent(const std::string& eventName) {
    Internal::LarkspinInternal::Analytics().CustomEvent(eventName);
}
void AnalyticsManager::CustomEvent(const std::string& eventName, float eventValue) {
    Internal::LarkspinInternal::Analytics().CustomEvent(eventName, eventValue);
}

}  // namespace Larkspin::VantaSDK::Analytics
