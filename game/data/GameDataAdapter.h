#pragma once
#include "game/data/GameData.h"
#include "game/data/LanguageType.h"

#include <memory>
#include <string>

/// The player data facade: level, coins, language and the sound and vibration switches,
/// each written through to the settings store as a 32-bit integer under its own key.
class GameDataAdapter {
public:
    GameDataAdapter() = delete;

    /// Settings-store keys; each is its own name.
    inline static const std::string KeyLevel = "KeyLevel";
    inline static const std::string KeyLanguage = "KeyLanguage";
    inline static const std::string KeyCoin = "KeyCoin";
    inline static const std::string KeySound = "KeySound";
    inline static const std::string KeyShock = "KeyShock";

    /// Sound switch: 1 is on, anything else off.
    inline static int Sound = 1;
    /// Vibration switch: 1 is on, anything else off.
    inline static int Shock = 1;
    /// Ball counter and threshold of CheckFail.
    inline static int LevelCurBallCount = 0;
    inline static int LevelTargetBallCount = 0;

    /// Creates the record and reads everything from the store; the language is detected afresh.
    static void Load();

    /// The level's place in the cycle of six scenes, 1 to 6.
    static int GetLevel();
    /// The counted level, as stored.
    static int RealLevel();
    /// Level + 1, written under KeyLevel.
    static void UpgradeLevel();

    /// The coin balance.
    static int Coin();
    /// Adds coins and writes the balance under KeyCoin.
    static void AddCoin(int coin);

    /// The player's interface language.
    static LanguageType CurLanguage();
    /// Sets the language and writes it under KeyLanguage.
    static void SetLanguage(int language);
    /// Detects the language from the system's and sets it.
    static void ReadLanguage();

    /// Whether the sound and vibration switches are on.
    static bool IsSound() { return Sound == 1; }
    static bool IsShock() { return Shock == 1; }
    /// Sets the sound switch, writes it and applies the volume to the sound player.
    static void SetSoundState(int state);
    /// Sets the vibration switch and writes it; the next vibration request reads it.
    static void SetShockState(int state);

    /// Flag read by the panel manager each frame.
    static bool IsHide() { return _isHide; }
    static void SetIsHide(bool hide) { _isHide = hide; }

    static void ResetCurBallCount() { LevelCurBallCount = 0; }
    static int GetCurBallCount() { return LevelCurBallCount; }
    static void SetTargetBallCount(int ballCount) { LevelTargetBallCount = ballCount; }
    static int GetTargetBallCount() { return LevelTargetBallCount; }
    /// True when fewer balls are counted than the threshold.
    static bool CheckFail() { return LevelCurBallCount < LevelTargetBallCount; }

private:
    /// The record, or null (with an error logged) before Load.
    static GameData* Record(const char* operation);

    inline static bool _isHide = false;
    inline static std::unique_ptr<GameData> _gameData;
};
