#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The kind of device the game runs on.
enum class PlatformKind { Desktop, Android, IOS };

/// Facts about the machine and the user that the game adapts to.
namespace SystemInfo {

/// Name of the game's folder inside the user's data directory.
inline constexpr std::string_view AppFolderName = "gluesort";

/// The platform of this build.
PlatformKind Platform();
/// True on phones (Android, iOS).
bool IsPhone();

/// The user's data folder: overrideDir when not empty (the --data-dir option), else
/// $XDG_DATA_HOME/gluesort (when it is an absolute path), else ~/.local/share/gluesort.
/// Empty when no home folder is known. The folder is not created here.
std::filesystem::path DataFolder(const std::filesystem::path& overrideDir = {});

/// The user's preferred language as a lower-case code ("zh", "ja", "fr"): SDL's preferred
/// locales when SDL reports any, else the locale variables. Empty when unknown.
std::string Language();
/// The first language of SDL's preferred locales; empty when SDL reports none.
std::string LanguageFromSdl();
/// The language of the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty (as the C
/// library picks the message locale); empty when none is set or it names no language ("C").
std::string LanguageFromEnvironment();
/// The language part of a locale name: "zh_CN.UTF-8" gives "zh", "ja-JP" gives "ja", "fr" gives
/// "fr"; "C", "POSIX" and names that do not start with letters give "".
std::string LanguageOfLocale(std::string_view locale);

/// Whether the desktop asks programs to keep motion down, where it says so: KDE's animation speed
/// set to instant (kdeglobals), or GNOME's animations turned off (gsettings, asked only on a GNOME
/// desktop). SDL 2 exposes no such preference. Nothing when the desktop does not say.
std::optional<bool> PrefersReducedMotion();
/// KDE's kdeglobals text: true when [KDE] AnimationDurationFactor is 0, false when it is above 0.
std::optional<bool> ReducedMotionFromKdeGlobals(std::string_view text);
/// The answer of `gsettings get org.gnome.desktop.interface enable-animations`: "false" asks for it.
std::optional<bool> ReducedMotionFromGnome(std::string_view answer);

}  // namespace SystemInfo
}  // namespace engine
