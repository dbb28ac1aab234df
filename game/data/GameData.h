#pragma once

/// The player's persisted record, read and written by GameDataAdapter.
class GameData {
public:
    /// The real level number; starts at 1 and only grows.
    int Level() const { return _level; }
    void SetLevel(int level) { _level = level; }
    /// The current interface language, a LanguageType value.
    int LanguageVal() const { return _languageVal; }
    void SetLanguageVal(int language) { _languageVal = language; }
    /// The coin balance.
    int Coin() const { return _coin; }
    void SetCoin(int coin) { _coin = coin; }

private:
    int _level = 0;
    int _languageVal = 0;
    int _coin = 0;
};
