#include "engine/platform/PageOptions.h"

#include <array>
#include <iostream>
#include <map>

namespace engine {

namespace {

struct PageOption {
    std::string_view name;
    bool flag;  // takes no value on the command line (a value of "", 1 or true turns it on)
};

// In the order they are tried: --levels is only taken once --autoplay has been.
constexpr std::array<PageOption, 12> kPageOptions{{
    {"autoplay", false},
    {"levels", false},
    {"level-budget", false},
    {"seed", false},
    {"debug-overlay", true},
    {"log-level", false},
    {"frame-cap", false},
    {"scene", false},
    {"hash-at", false},
    {"stats", true},
    {"frames", false},
    {"seconds", false},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded, as URLSearchParams reads it: '+' is a space, and a '%' not
// followed by two hex digits stays as it is.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') out += ' ';
        else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else out += c;
    }
    return out;
}

// A line break decoded from a query would split the console line that reports the option.
bool HasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

bool Parses(const std::vector<std::string>& args, HostOptions& out) {
    std::vector<const char*> argv{"gluesort"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return ParseHostOptions(static_cast<int>(argv.size()), argv.data(), out).run;
}

}  // namespace

PageOptions ParsePageQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    // The last value of a name counts, as it would on a command line.
    std::map<std::string, std::string, std::less<>> given;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        std::string name = Decode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string{} : Decode(pair.substr(eq + 1));
        if (HasControl(name) || HasControl(value)) {
            std::cerr << "gluesort: a query option holds a control character; it is left out\n";
            continue;
        }
        given[std::move(name)] = std::move(value);
    }

    PageOptions result;
    for (const PageOption& option : kPageOptions) {
        auto it = given.find(option.name);
        if (it == given.end()) continue;
        const std::string& value = it->second;
        const std::string dashed = "--" + std::string(option.name);
        std::string argument;
        // A flag switched on and a value left empty both pass the bare option: the first turns it on,
        // the second lets the parser say what the option lacks.
        // NOLINTNEXTLINE(bugprone-branch-clone)
        if (option.flag && (value.empty() || value == "1" || value == "true")) argument = dashed;
        else if (option.flag && (value == "0" || value == "false")) {
            given.erase(it);
            continue;
        } else if (value.empty() && option.name != "autoplay") argument = dashed;  // the parser says what it lacks
        else argument = value.empty() ? dashed : dashed + "=" + value;
        given.erase(it);
        std::vector<std::string> trial = result.Arguments;
        trial.push_back(argument);
        HostOptions scratch;
        // The parser itself writes the one line that says what is wrong.
        if (Parses(trial, scratch)) result.Arguments = std::move(trial);
    }
    for (const auto& [name, value] : given)
        std::cerr << "gluesort: the page takes no option '" << name << "' (it may give autoplay, levels, level-budget, seed, "
                  << "debug-overlay, log-level, frame-cap, scene, hash-at, stats, frames and seconds); it is left out\n";
    Parses(result.Arguments, result.Options);
    return result;
}

}  // namespace engine
