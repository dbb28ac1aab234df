#include "game/publisher/analytics/Level.h"

#include "game/publisher/internal/AnalyticsManager.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Larkspin::VantaSDK::Analytics {

// Pads purely numeric keys to four digits: "7" gives "Level_0007", "12345" stays "Level_12345" and
// "Bonus" gives "Level_Bonus". An empty key counts as numeric and gives "Level_0000".
std::string Level::FormatLevelName(const std::string& key) {
    bool digits = std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string number = key;
    if (digits && number.size() < 4) number.insert(0, 4 - number.size(), '0');
    return "Level_" + number;
}

Level::Level(std::string levelNumber, Internal::Analytics::AnalyticsManager& analyticsManager)
    : _analyticsManager(&analyticsManager),
      _levelNumber(std::move(levelNumber)),
      _formattedLevelNumber(FormatLevelName(_levelNumber)) {}

ILevel& Level::ProgressionStart() {
    // Calling this again restarts the timer for the same handle.
    _levelStartedDate = engine::Time::UnscaledTime();
    _analyticsManager->LevelStarted(_formattedLevelNumber);
    return *this;
}

ILevel& Level::ProgressionComplete() {
    _analyticsManager->LevelPassed(_formattedLevelNumber, 0);
    return PostTime();
}

ILevel& Level::ProgressionFailed() {
    _analyticsManager->LevelFailed(_formattedLevelNumber, 0);
    return PostTime();
}

ILevel& Level::PostTime() {
    // Started at 12.5 and ended at 40.0, the event carries 27.5. The start time is kept, so a
    // second call measures from the same moment.
    double seconds = engine::Time::UnscaledTime() - _levelStartedDate;
    _analyticsManager->CustomEvent("Time:" + _formattedLevelNumber, static_cast<float>(seconds));
    return *this;
}

ILevel& Level::Score(int score) {
    // Uses the bare level name, as Reset does, so Score(0) and Reset send the same event.
    _analyticsManager->CustomEvent(_formattedLevelNumber, static_cast<float>(score));
    return *this;
}

ILevel& Level::Progression(int percentage) {
    _analyticsManager->CustomEvent("Progression:" + _formattedLevelNumber, static_cast<float>(percentage));
    return *this;
}

ILevel& Level::EarnMoney(int earnedValue, int totalValue) {
    _analyticsManager->CustomEvent("ClaimableMoney:" + _formattedLevelNumber, static_cast<float>(earnedValue));
    _analyticsManager->CustomEvent("TotalMoney:" + _formattedLevelNumber, static_cast<float>(totalValue));
    return *this;
}

ILevel& Level::Reset() {
    _analyticsManager->CustomEvent(_formattedLevelNumber, 0.0f);
    return *this;
}

ILevel& Level::Skip() {
    _analyticsManager->CustomEvent("Skip:" + _formattedLevelNumber, 0.0f);
    return *this;
}

ILevel& Level::CustomEvent(const std::string& eventName) {
    // The level comes first here, as in "Level_0007:Door", whereas the built-in events put it
    // last, as in "Time:Level_0007".
    _analyticsManager->CustomEvent(_formattedLevelNumber + ":" + eventName);
    return *this;
}

ILevel& Level::CustomEvent(const std::string& eventName, float eventValue) {
    _analyticsManager->CustomEvent(_formattedLevelNumber + ":" + eventName, eventValue);
    return *this;
}

}  // namespace Larkspin::VantaSDK::Analytics
