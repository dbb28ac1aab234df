#include "engine/platform/SystemInfo.h"
#include "support/EnvGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace SystemInfo = engine::SystemInfo;

namespace {

using testsupport::EnvGuard;

// ---- locale names ---------------------------------------------------------------------------

struct LocaleCase {
    const char* locale;
    const char* language;
};

class LanguageOfLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageOfLocaleTest, GivesTheLanguagePart) {
    EXPECT_EQ(SystemInfo::LanguageOfLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

INSTANTIATE_TEST_SUITE_P(Names, LanguageOfLocaleTest,
                         ::testing::Values(LocaleCase{"zh_CN.UTF-8", "zh"}, LocaleCase{"zh_TW", "zh"},
                                           LocaleCase{"ja_JP.eucJP", "ja"}, LocaleCase{"fr", "fr"}, LocaleCase{"en-US", "en"},
                                           LocaleCase{"sr@latin", "sr"}, LocaleCase{"DE_de", "de"}, LocaleCase{"ast_ES", "ast"},
                                           LocaleCase{"C", ""}, LocaleCase{"C.UTF-8", ""}, LocaleCase{"POSIX", ""},
                                           LocaleCase{"", ""}, LocaleCase{"12_34", ""}, LocaleCase{"e", ""},
                                           LocaleCase{"fr1", ""}, LocaleCase{"/etc/x", ""}));

// ---- environment order ----------------------------------------------------------------------

struct EnvCase {
    // Becomes part of the test's name through the lambda below, so it must be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    const char* lcAll;  // nullptr: unset
    const char* lcMessages;
    const char* lang;
    const char* language;
};

class LanguageFromEnvironmentTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(LanguageFromEnvironmentTest, FollowsTheLocaleVariableOrder) {
    const EnvCase& c = GetParam();
    EnvGuard env;
    env.Set("LC_ALL", c.lcAll);
    env.Set("LC_MESSAGES", c.lcMessages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(SystemInfo::LanguageFromEnvironment(), c.language);
}

INSTANTIATE_TEST_SUITE_P(Order, LanguageFromEnvironmentTest,
                         ::testing::Values(EnvCase{"NoneSet", nullptr, nullptr, nullptr, ""},
                                           EnvCase{"LangOnly", nullptr, nullptr, "fr_FR.UTF-8", "fr"},
                                           EnvCase{"MessagesBeforeLang", nullptr, "ja_JP.UTF-8", "fr_FR.UTF-8", "ja"},
                                           EnvCase{"AllBeforeEverything", "zh_CN.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8", "zh"},
                                           EnvCase{"EmptyCountsAsUnset", "", "", "ja_JP", "ja"},
                                           EnvCase{"CLocaleOverridesLang", "C", nullptr, "ja_JP.UTF-8", ""},
                                           EnvCase{"AllEmpty", "", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- SDL first, then the environment -------------------------------------------------------

TEST(SystemLanguageTest, PrefersSdlsLocalesOverTheEnvironment) {
    EnvGuard env;
    // SDL's own override of the locales the system reports.
    env.Set("SDL_PREFERRED_LOCALES", "ja_JP,en_US");
    // French in the environment makes the sources distinguishable: "ja" can only come from the
    // first entry of SDL's list.
    env.Set("LC_ALL", "fr_FR.UTF-8");
    env.Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(SystemInfo::LanguageFromSdl(), "ja");
    EXPECT_EQ(SystemInfo::Language(), "ja");
}

TEST(SystemLanguageTest, FallsBackToTheEnvironmentWhenSdlReportsNothing) {
    EnvGuard env;
    // On Linux SDL reads only LANG and LANGUAGE, so with both unset it reports no locale.
    env.Set("SDL_PREFERRED_LOCALES", nullptr);
    env.Set("LANG", nullptr);
    env.Set("LANGUAGE", nullptr);
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", "zh_CN.UTF-8");
    // Stops the test here if SDL did find a locale, since the next check would then say nothing
    // about the fallback.
    ASSERT_EQ(SystemInfo::LanguageFromSdl(), "");
    EXPECT_EQ(SystemInfo::Language(), "zh");
}

// ---- data folder ----------------------------------------------------------------------------

struct FolderCase {
    const char* name;
    // Empty means no override.
    const char* overrideDir;
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
};

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, Resolves) {
    const FolderCase& c = GetParam();
    EnvGuard env;
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    // Comparing as paths goes element by element, so a doubled separator would not count as a
    // difference.
    EXPECT_EQ(SystemInfo::DataFolder(c.overrideDir), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Rules, DataFolderTest,
                         ::testing::Values(FolderCase{"OverrideWins", "/tmp/run1", "/xdg", "/home/u", "/tmp/run1"},
                                           FolderCase{"RelativeOverrideKept", "saves", "/xdg", "/home/u", "saves"},
                                           FolderCase{"Xdg", "", "/xdg/data", "/home/u", "/xdg/data/gluesort"},
                                           FolderCase{"XdgUnset", "", nullptr, "/home/u", "/home/u/.local/share/gluesort"},
                                           FolderCase{"XdgEmpty", "", "", "/home/u", "/home/u/.local/share/gluesort"},
                                           FolderCase{"XdgRelativeIsIgnored", "", "data", "/home/u",
                                                      "/home/u/.local/share/gluesort"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderTest, WithoutHomeUsesTheAccountsHomeFolder) {
    EnvGuard env;
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("HOME", nullptr);
    fs::path folder = SystemInfo::DataFolder();
    // The home folder now depends on the account running the test, so only the shape is checked:
    // an absolute path ending in share/gluesort.
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "gluesort");
    EXPECT_EQ(folder.parent_path().filename(), "share");
}

}  // namespace
