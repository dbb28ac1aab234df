#pragma once
#include <string>

namespace Larkspin::VantaSDK::Analytics {

/// A per-level handle for analytics; every operation returns the handle so that calls chain.
class ILevel {
public:
    virtual ~ILevel() = default;
    virtual ILevel& ProgressionStart() = 0;
    virtual ILevel& ProgressionComplete() = 0;
    virtual ILevel& ProgressionFailed() = 0;
    virtual ILevel& PostTime() = 0;
    virtual ILevel& Score(int score) = 0;
    virtual ILevel& Progression(int percentage) = 0;
    virtual ILevel& EarnMoney(int earnedValue, int totalValue) = 0;
    virtual ILevel& Reset() = 0;
    virtual ILevel& Skip() = 0;
    virtual ILevel& CustomEvent(const std::string& eventName) = 0;
    virtual ILevel& CustomEvent(const std::string& eventName, float eventValue) = 0;
};

}  // namespace Larkspin::VantaSDK::Analytics
