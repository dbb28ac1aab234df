#include "game/data/ComfortSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemInfo.h"

#include <map>
#include <optional>

namespace {

// The value stored under key in the current store, if any. The options are asked for every frame
// (the drag input, the pour, the curtain), so what was read is kept while the store's version stays.
// A stored value outside what the option can hold (an edited or damaged file) reads as absent,
// with one warning each time the store is read afresh.
std::optional<int> Stored(const std::string& key, bool (*valid)(int), const char* accepted) {
    struct Cache {
        const engine::SettingsStore* store = nullptr;
        uint64_t version = 0;
        std::map<std::string, std::optional<int>, std::less<>> values;
    };
    static Cache cache;
    const engine::SettingsStore* store = engine::CurrentSettings();
    if (!store) return std::nullopt;
    if (cache.store != store || cache.version != store->Version()) cache = {store, store->Version(), {}};
    auto [it, fresh] = cache.values.try_emplace(key);
    if (fresh && store->HasKey(key)) {
        const int v = store->GetInt(key, 0);
        if (valid(v)) it->second = v;
        else engine::Log::Warning("settings: {} holds {}, not {}; it is read as not chosen", key, v, accepted);
    }
    return it->second;
}

bool IsSwitch(int v) { return v == 0 || v == 1; }

bool IsOfferedCap(int v) {
    for (int offered : engine::FramePacing::kCaps)
        if (v == offered) return true;
    return false;
}

std::optional<int> StoredSwitch(const std::string& key) { return Stored(key, IsSwitch, "0 or 1"); }

bool ReadSwitch(const std::string& key, bool fallback) {
    const std::optional<int> v = StoredSwitch(key);
    return v ? *v == 1 : fallback;
}

void WriteSwitch(const std::string& key, bool on) {
    if (engine::SettingsStore* store = engine::CurrentSettings()) store->SetInt(key, on ? 1 : 0);
}

// What the desktop asks for, read once: a headless run (tests, bots) never asks, so that its
// outcome does not depend on the machine's settings.
bool DesktopReducedMotion() {
    static std::optional<bool> asked;
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine || engine->IsHeadless()) return false;
    if (!asked) asked = engine::SystemInfo::PrefersReducedMotion().value_or(false);
    return *asked;
}

}  // namespace

bool ComfortSettings::HoldFree() { return ReadSwitch(KeyHoldFree, false); }
void ComfortSettings::SetHoldFree(bool on) { WriteSwitch(KeyHoldFree, on); }

bool ComfortSettings::ReducedMotion() {
    if (const std::optional<int> v = StoredSwitch(KeyReducedMotion)) return *v == 1;
    return DesktopReducedMotion();
}
void ComfortSettings::SetReducedMotion(bool on) { WriteSwitch(KeyReducedMotion, on); }

bool ComfortSettings::LargeText() { return ReadSwitch(KeyLargeText, false); }
void ComfortSettings::SetLargeText(bool on) { WriteSwitch(KeyLargeText, on); }

int ComfortSettings::FrameCap() { return Stored(KeyFrameCap, IsOfferedCap, "0, 30 or 60").value_or(0); }

void ComfortSettings::SetFrameCap(int framesPerSecond) {
    if (engine::SettingsStore* store = engine::CurrentSettings()) store->SetInt(KeyFrameCap, framesPerSecond);
    ApplyFrameCap();
}

void ComfortSettings::ApplyFrameCap() { engine::FramePacing::SetCap(FrameCap()); }
