#pragma once
#include "engine/core/Color.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>

namespace engine {
class Text;
}  // namespace engine

/// Short feedback effects from pooled objects: floating texts over world points, bursts of coins or
/// red packets that scatter and fly to a target, and an image tip in the middle of the screen. Each
/// returns its object to its recycle bin when its tweens end.
class UIHelper {
public:
    UIHelper() = delete;

    /// A text over the world point on the second layer that rises by offset and fades over 1 s.
    static void SpawnFloatText(const glm::vec3& worldPos, float offset, const engine::Color& color,
                               const std::string& floatString);
    /// A tip over the world point on the third layer, on top, that rises over 1.5 s and fades after 0.5 s.
    static void SpawnFloatTipText(const glm::vec3& worldPos, float offset, const std::string& floatString);
    /// The preferred width of the message laid out with the text's settings.
    static float CalculateLengthOfText(const std::string& message, engine::Text* tex);
    /// count coins that scatter around startWorldPoint and fly to worldPos; endCall when the last one spawned arrives.
    static void SpawnBreakUpCoin(const glm::vec2& startWorldPoint, const glm::vec3& worldPos, int count,
                                 std::function<void()> endCall, int layer);
    /// count red packets that scatter and fly to the world point under screenPoint.
    static void SpawnBreakUpRedPacket(const glm::vec2& startWorldPoint, const glm::vec2& screenPoint, int count,
                                      std::function<void()> endCall, int layer);
    /// The "perfect" picture rising and fading in the middle of the screen.
    static void SpawnImageTip();

private:
    static void Burst(const char* poolName, const glm::vec2& startWorldPoint, const glm::vec3& target, int count,
                      std::function<void()> endCall, int layer);
};
