#include "game/data/GameDataAdapter.h"

#include "game/data/AudioMrg.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Without a running host the values live for the session only.
engine::SettingsStore& Store() {
    if (engine::SettingsStore* s = engine::CurrentSettings()) return *s;
    // One store shared by all calls made without a host; its values are not carried over once a
    // host's store appears.
    static engine::SettingsStore memory;
    return memory;
}

// The sound switch drives one volume for everything the sound player plays.
void ApplySoundVolume() {
    if (AudioMrg* audio = AudioMrg::Instance()) audio->SetVolume(GameDataAdapter::Sound == 1 ? 100.0f : 0.0f);
}

}  // namespace

GameData* GameDataAdapter::Record(const char* operation) {
    if (!_gameData) engine::Log::Error("GameDataAdapter.{}: the player data is not loaded yet", operation);
    return _gameData.get();
}

void GameDataAdapter::Load() {
    _gameData = std::make_unique<GameData>();
    engine::SettingsStore& store = Store();
    Sound = store.GetInt(KeySound, 1);
    Shock = store.GetInt(KeyShock, 1);
    ApplySoundVolume();
    // The game writes only levels from 1 up, so anything lower is a damaged or edited file; it
    // would name a level scene that does not exist on every start from now on.
    int level = store.GetInt(KeyLevel, 1);
    if (level < 1) {
        engine::Log::Warning("GameDataAdapter.Load: the stored {} {} is below 1; starting from level 1", KeyLevel, level);
        level = 1;
    }
    _gameData->SetLevel(level);
    _gameData->SetCoin(store.GetInt(KeyCoin, 0));
    ReadLanguage();
    LevelCurBallCount = 0;
    _isHide = false;
}

int GameDataAdapter::GetLevel() {
    GameData* d = Record("GetLevel");
    if (!d) return 0;
    // Levels 1 to 5 keep their number, 6 and 12 leave remainder 0 and become 6, and 7 starts again
    // at 1.
    int r = d->Level() % 6;
    return r == 0 ? 6 : r;
}

int GameDataAdapter::RealLevel() {
    GameData* d = Record("RealLevel");
    return d ? d->Level() : 0;
}

void GameDataAdapter::UpgradeLevel() {
    GameData* d = Record("UpgradeLevel");
    if (!d) return;
    // The highest level stays the highest: a wrap would turn the next start into level -2147483648.
    if (d->Level() < std::numeric_limits<int>::max()) d->SetLevel(d->Level() + 1);
    Store().SetInt(KeyLevel, d->Level());
}

int GameDataAdapter::Coin() {
    GameData* d = Record("Coin");
    return d ? d->Coin() : 0;
}

void GameDataAdapter::AddCoin(int coin) {
    GameData* d = Record("AddCoin");
    if (!d) return;
    // A stored balance is outside input too: the sum saturates instead of overflowing.
    const int64_t sum = static_cast<int64_t>(d->Coin()) + coin;
    d->SetCoin(static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    Store().SetInt(KeyCoin, d->Coin());
}

LanguageType GameDataAdapter::CurLanguage() {
    GameData* d = Record("CurLanguage");
    return d ? static_cast<LanguageType>(d->LanguageVal()) : LanguageType::English;
}

void GameDataAdapter::SetLanguage(int language) {
    GameData* d = Record("SetLanguage");
    if (!d) return;
    d->SetLanguageVal(language);
    Store().SetInt(KeyLanguage, language);
}

void GameDataAdapter::ReadLanguage() {
    std::string code = engine::SystemInfo::Language();
    LanguageType type = LanguageType::English;
    // A prefix test, so zh-CN and zh-TW both give Chinese; a code matching neither prefix stays
    // English.
    if (code.rfind("zh", 0) == 0) type = LanguageType::Chinese;
    else if (code.rfind("ja", 0) == 0) type = LanguageType::Japanese;
    SetLanguage(static_cast<int>(type));
}

void GameDataAdapter::SetSoundState(int state) {
    Sound = state;
    Store().SetInt(KeySound, Sound);
    ApplySoundVolume();
}

void GameDataAdapter::SetShockState(int state) {
    Shock = state;
    Store().SetInt(KeyShock, Shock);
}
