#pragma once
#include "game/publisher/analytics/ILevel.h"

namespace Larkspin::Internal::Analytics {
class AnalyticsManager;
}

namespace Larkspin::VantaSDK::Analytics {

/// One level's analytics: the level key becomes the name the service sees ("7" → "Level_0007"),
/// and the time of the last start is kept for the time event of its end.
class Level : public ILevel {
public:
    Level(std::string levelNumber, Internal::Analytics::AnalyticsManager& analyticsManager);

    const std::string& LevelNumber() const { return _levelNumber; }
    const std::string& FormattedLevelNumber() const { return _formattedLevelNumber; }

    ILevel& ProgressionStart() override;
    ILevel& ProgressionComplete() override;
    ILevel& ProgressionFailed() override;
    ILevel& PostTime() override;
    ILevel& Score(int score) override;
    ILevel& Progression(int percentage) override;
    ILevel& EarnMoney(int earnedValue, int totalValue) override;
    ILevel& Reset() override;
    ILevel& Skip() override;
    ILevel& CustomEvent(const std::string& eventName) override;
    ILevel& CustomEvent(const std::string& eventName, float eventValue) override;

    /// "Level_" and the key, a key of digits padded with zeros to four.
    static std::string FormatLevelName(const std::string& key);

private:
    Internal::Analytics::AnalyticsManager* _analyticsManager;
    std::string _levelNumber;
    std::string _formattedLevelNumber;
    // Unscaled engine seconds of the last start; 0 until then.
    double _levelStartedDate = 0.0;
};

}  // namespace Larkspin::VantaSDK::Analytics
