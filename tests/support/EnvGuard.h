#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Sets environment variables for one test and puts the previous values back afterwards.
class EnvGuard {
public:
    EnvGuard() = default;
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) Apply(it->first, it->second);
    }
    // nullptr unsets the variable.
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
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace testsupport
