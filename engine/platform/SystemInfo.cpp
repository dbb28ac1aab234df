#include "engine/platform/SystemInfo.h"

#include "engine/core/ParseNumber.h"

#include <SDL_locale.h>
#include <SDL_stdinc.h>
#include <SDL_version.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine::SystemInfo {

namespace {

// Unset and empty variables both give an empty view, so callers need one test. The view points
// into the environment, so use it before that variable changes.
std::string_view Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

std::filesystem::path HomeFolder() {
    if (std::string_view home = Env("HOME"); !home.empty()) return std::filesystem::path(home);
    // Services started without a login environment still have a password-database entry.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit, hence the 16384. The buffer holds the string
    // pw_dir points to, so it must live until the path has copied it.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also yields 0; only found tells that apart from success.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] != '\0')
        return std::filesystem::path(found->pw_dir);
    return {};
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

PlatformKind Platform() {
#if defined(__ANDROID__)
    return PlatformKind::Android;
#elif defined(__APPLE__) && defined(__IPHONE_OS_VERSION_MIN_REQUIRED)
    return PlatformKind::IOS;
#else
    return PlatformKind::Desktop;
#endif
}

bool IsPhone() { return Platform() != PlatformKind::Desktop; }

std::filesystem::path DataFolder(const std::filesystem::path& overrideDir) {
    if (!overrideDir.empty()) return overrideDir;
    // The XDG rules say a relative value is invalid and must be ignored.
    if (std::filesystem::path xdg(Env("XDG_DATA_HOME")); xdg.is_absolute()) return xdg / AppFolderName;
    std::filesystem::path home = HomeFolder();
    // Without this check the result would be a relative path, resolved against the working
    // directory.
    if (home.empty()) return {};
    return home / ".local" / "share" / AppFolderName;
}

std::string LanguageOfLocale(std::string_view locale) {
    size_t end = 0;
    while (end < locale.size() && IsAsciiLetter(locale[end])) ++end;
    // The language ends where the territory, codeset or modifier begins.
    if (end < locale.size() && locale[end] != '_' && locale[end] != '-' && locale[end] != '.' && locale[end] != '@') return {};
    // ISO 639 codes have two or three letters; "C" and "POSIX" name no language.
    if (end < 2 || end > 3) return {};
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(c | 0x20);
    return code;
}

std::string LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string_view value = Env(name);
        // The first non-empty variable decides even if it names no language: LC_ALL=C with
        // LANG=fr_FR gives empty, not "fr".
        if (!value.empty()) return LanguageOfLocale(value);
    }
    return {};
}

std::string LanguageFromSdl() {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string code;
    // An entry with a null language ends the array; entries that give no code are passed over.
    for (const SDL_Locale* l = locales; l->language && code.empty(); ++l) code = LanguageOfLocale(l->language);
    SDL_free(locales);
    return code;
#else
    return {};
#endif
}

std::string Language() {
    std::string code = LanguageFromSdl();
    return code.empty() ? LanguageFromEnvironment() : code;
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n' || s.back() == '\''))
        s.remove_suffix(1);
    return s;
}

std::filesystem::path ConfigFolder() {
    if (std::filesystem::path xdg(Env("XDG_CONFIG_HOME")); xdg.is_absolute()) return xdg;
    std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / ".config";
}

bool OnGnomeDesktop() {
    const std::string_view desktop = Env("XDG_CURRENT_DESKTOP");
    // A substring search, because the variable may hold a list such as "ubuntu:GNOME".
    for (std::string_view name : {"GNOME", "Budgie", "Cinnamon", "Pantheon"})
        if (desktop.find(name) != std::string_view::npos) return true;
    return false;
}

}  // namespace

std::optional<bool> ReducedMotionFromKdeGlobals(std::string_view text) {
    std::optional<bool> found;
    bool inKde = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            inKde = line == "[KDE]";
            continue;
        }
        if (!inKde) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || Trim(line.substr(0, eq)) != "AnimationDurationFactor") continue;
        std::string_view value = Trim(line.substr(eq + 1));
        double factor = 0.0;
        auto [p, ec] = ParseNumber(value.data(), value.data() + value.size(), factor);
        if (ec == std::errc() && p == value.data() + value.size() && factor >= 0.0) found = factor == 0.0;
    }
    return found;
}

std::optional<bool> ReducedMotionFromGnome(std::string_view answer) {
    answer = Trim(answer);
    // The setting tells whether animations are on, so the answer is inverted.
    if (answer == "false") return true;
    if (answer == "true") return false;
    return std::nullopt;
}

std::optional<bool> PrefersReducedMotion() {
    if (std::filesystem::path config = ConfigFolder(); !config.empty()) {
        std::ifstream in(config / "kdeglobals");
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            // A file without a usable factor settles nothing, and the GNOME check below still
            // runs.
            if (auto kde = ReducedMotionFromKdeGlobals(text.str())) return kde;
        }
    }
    if (!OnGnomeDesktop()) return std::nullopt;
    // A fixed command with nothing from outside in it; its answer is one word.
    FILE* pipe = popen("gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null", "r");
    if (pipe == nullptr) return std::nullopt;
    char buffer[64] = {};
    const size_t read = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    return ReducedMotionFromGnome(std::string_view(buffer, read));
}

}  // namespace engine::SystemInfo
