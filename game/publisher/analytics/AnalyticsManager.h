#pragma once
#include "game/publisher/analytics/ILevel.h"

#include "engine/core/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace Larkspin::VantaSDK::Analytics {

class Level;

/// The game's door to analytics: per-level handles and direct forwards to the kit's back ends.
///
/// Not to be confused with Larkspin::Internal::Analytics::AnalyticsManager (internal/), the kit's
/// own fan-out to its back ends: this one is the component the game talks to, on the kit's scene
/// object, and it forwards every event to that one unchanged.
class AnalyticsManager : public engine::Behaviour {
public:
    /// The handle of a level number (its decimal text is the key); one handle per key for the
    /// life of the process.
    ILevel& GetLevel(int levelNumber);
    ILevel& GetLevel(const std::string& levelName);

    /// Starts the cross-promotion stub, then the kit's analytics.
    void Initialize();
    void LevelStarted(const std::string& levelName);
    void LevelPassed(const std::string& levelName, int score);
    void LevelFailed(const std::string& levelName, int score);
    void CustomEvent(const std::string& eventName);
    void CustomEvent(const std::string& eventName, float eventValue);

    /// Forgets every level handle, so that tests can start the kit again.
    static void ResetLevelsForTests();

private:
    static std::vector<std::unique_ptr<Level>>& _analyticsLevels();
};

}  // namespace Larkspin::VantaSDK::Analytics
