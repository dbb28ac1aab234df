#include "game/data/ComfortSettings.h"

#include "engine/core/Engine.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SystemInfo.h"

#include <optional>

namespace {

bool ReadSwitch(const std::string& key, bool fallback) {
    engine::SettingsStore* store = engine::CurrentSettings();
    return store ? store->GetInt(key, fallback ? 1 : 0) == 1 : fallback;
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
    engine::SettingsStore* store = engine::CurrentSettings();
    if (store && store->HasKey(KeyReducedMotion)) return store->GetInt(KeyReducedMotion, 0) == 1;
    return DesktopReducedMotion();
}
void ComfortSettings::SetReducedMotion(bool on) { WriteSwitch(KeyReducedMotion, on); }

bool ComfortSettings::LargeText() { return ReadSwitch(KeyLargeText, false); }
void ComfortSettings::SetLargeText(bool on) { WriteSwitch(KeyLargeText, on); }

int ComfortSettings::FrameCap() {
    engine::SettingsStore* store = engine::CurrentSettings();
    const int cap = store ? store->GetInt(KeyFrameCap, 0) : 0;
    for (int offered : engine::FramePacing::kCaps)
        if (cap == offered) return cap;
    return 0;
}

void ComfortSettings::SetFrameCap(int framesPerSecond) {
    if (engine::SettingsStore* store = engine::CurrentSettings()) store->SetInt(KeyFrameCap, framesPerSecond);
    ApplyFrameCap();
}

void ComfortSettings::ApplyFrameCap() { engine::FramePacing::SetCap(FrameCap()); }
