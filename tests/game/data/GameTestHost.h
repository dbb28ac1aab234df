#pragma once
// A headless host on a throw-away data folder, and an environment guard for the locale variables.
#include "engine/platform/HeadlessHost.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

class TempDataDir {
public:
    TempDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gluesort-gamedata-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        _path = made ? made : pattern;
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

inline std::unique_ptr<engine::HeadlessHost> MakeHost(const std::filesystem::path& dataDir) {
    engine::HostOptions o;
    o.headless = true;
    o.dataDir = dataDir.string();
    return std::make_unique<engine::HeadlessHost>(o);
}

// Sets environment variables for one test and puts the previous values back afterwards.
class EnvGuard {
public:
    ~EnvGuard() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) Apply(it->first, it->second);
    }
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        Apply(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // Makes the system language come from one locale name, for SDL and the C library alike.
    void SetLocale(const char* locale) {
        Set("LANGUAGE", nullptr);
        Set("LC_ALL", nullptr);
        Set("LC_MESSAGES", nullptr);
        Set("LANG", locale);
    }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};
