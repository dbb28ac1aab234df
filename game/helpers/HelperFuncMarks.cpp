/*
 * Keeps small marks as entries of the current settings store, one key per tag. Day marks and day
 * values carry the local date in their text, so they lapse by comparison with TodayMark when the
 * date changes, and nothing is deleted. Without a store, Store logs an error, writes do nothing
 * and reads give false or "0".
 */
#include "game/helpers/HelperFunc.h"

#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"

#include <ctime>

namespace {

engine::SettingsStore* Store() {
    engine::SettingsStore* s = engine::CurrentSettings();
    if (!s) engine::Log::Error("HelperFunc has no settings store for its marks");
    return s;
}

// Empty pieces are kept: "2024-3-7-" gives four, the last one empty, and empty text gives one.
std::vector<std::string> SplitDash(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find('-', start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

}  // namespace

std::string HelperFunc::TodayMark() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday);
}

void HelperFunc::AddTodayTag(std::string_view tagName) {
    engine::SettingsStore* s = Store();
    if (!s) return;
    std::string today = TodayMark();
    if (s->HasKey(tagName)) {
        std::string held = s->GetString(tagName);
        // Only a three-part text from another day is replaced; a day value such as "2024-3-7-5"
        // has four parts and stays.
        if (held == today || SplitDash(held).size() != 3) return;
    }
    s->SetString(tagName, today);
}

bool HelperFunc::HasAddTodayTag(std::string_view tagName) {
    engine::SettingsStore* s = Store();
    return s && s->HasKey(tagName) && s->GetString(tagName) == TodayMark();
}

void HelperFunc::AddTodaySaveValue(std::string_view tagName, std::string_view value) {
    if (engine::SettingsStore* s = Store()) s->SetString(tagName, TodayMark() + "-" + std::string(value));
}

std::string HelperFunc::GetTodaySaveValue(std::string_view tagName) {
    engine::SettingsStore* s = Store();
    if (!s || !s->HasKey(tagName)) return "0";
    std::vector<std::string> parts = SplitDash(s->GetString(tagName));
    // Exactly the date plus one value, so a value must hold no '-': "a-b" would make five parts
    // and read back as "0".
    if (parts.size() != 4) return "0";
    if (parts[0] + "-" + parts[1] + "-" + parts[2] != TodayMark()) return "0";
    return parts[3];
}

void HelperFunc::AddTag(std::string_view tagName) {
    if (engine::SettingsStore* s = Store()) s->SetInt(tagName, 1);
}

bool HelperFunc::HasTag(std::string_view tagName) {
    engine::SettingsStore* s = Store();
    return s && s->HasKey(tagName) && s->GetInt(tagName) == 1;
}
