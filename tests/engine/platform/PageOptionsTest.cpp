// A page's query string goes through the command line's parser: every bad part costs one line and
// its default, and nothing a page says reaches a file.
#include "engine/platform/PageOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using engine::ParsePageQuery;

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(PageOptions, TheDocumentedQueryGivesTheCommandLinesOptions) {
    testing::internal::CaptureStderr();
    engine::PageOptions page = ParsePageQuery("?autoplay=win&levels=1&seed=7&debug-overlay=1");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(page.Options.Autoplay, "win");
    EXPECT_EQ(page.Options.Levels, 1);
    EXPECT_EQ(page.Options.Seed, 7u);
    EXPECT_TRUE(page.Options.SeedGiven);
    EXPECT_TRUE(page.Options.DebugOverlay);
    EXPECT_FALSE(page.Options.Headless);
}

TEST(PageOptions, LevelsBeforeAutoplayInTheQueryStillCount) {
    engine::PageOptions page = ParsePageQuery("levels=2&autoplay");
    EXPECT_EQ(page.Options.Autoplay, "win");
    EXPECT_EQ(page.Options.Levels, 2);
}

TEST(PageOptions, NamesAndValuesAreUrlDecoded) {
    engine::PageOptions page = ParsePageQuery("log%2Dlevel=warning&autoplay=care%6Cess&scene=Sand+box");
    EXPECT_EQ(page.Options.MinLogLevel, engine::LogLevel::Warning);
    EXPECT_EQ(page.Options.Autoplay, "careless");
    EXPECT_EQ(page.Options.StartScene, "Sand box");
}

struct BadQuery {
    const char* query;
    const char* says;  // a part of the one line on the console
};

class PageOptionsBad : public testing::TestWithParam<BadQuery> {};

// Each bad part is one console line and its default; the good parts beside it still count.
TEST_P(PageOptionsBad, OneLineTheDefaultAndTheRestKept) {
    testing::internal::CaptureStderr();
    engine::PageOptions page = ParsePageQuery(std::string(GetParam().query) + "&seed=9");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    EXPECT_EQ(page.Options.Seed, 9u);
    const engine::HostOptions defaults;
    EXPECT_EQ(page.Options.Autoplay, defaults.Autoplay);
    EXPECT_EQ(page.Options.Levels, defaults.Levels);
    EXPECT_EQ(page.Options.FrameCap, defaults.FrameCap);
    EXPECT_EQ(page.Options.LevelBudget, defaults.LevelBudget);
    EXPECT_FALSE(page.Options.DebugOverlay);
    // Nothing that names a file is ever taken from a page.
    EXPECT_EQ(page.Options.AssetsDir, "");
    EXPECT_EQ(page.Options.DataDir, "");
    EXPECT_EQ(page.Options.InputFile, "");
    EXPECT_EQ(page.Options.RecordFile, "");
    EXPECT_EQ(page.Options.Screenshot, "");
}

INSTANTIATE_TEST_SUITE_P(
    Queries, PageOptionsBad,
    testing::Values(BadQuery{"autoplay=always", "--autoplay"},  // not one of the modes
                    BadQuery{"levels=0", "--levels"}, BadQuery{"levels=3", "--levels needs --autoplay"},
                    BadQuery{"frame-cap=45", "--frame-cap"}, BadQuery{"level-budget=nan", "--level-budget"},
                    BadQuery{"level-budget=1e999", "--level-budget"},  // rounds to infinity
                    BadQuery{"debug-overlay=maybe", "--debug-overlay"}, BadQuery{"assets=%2Fetc", "no option 'assets'"},
                    BadQuery{"data-dir=..%2F..", "no option 'data-dir'"},
                    BadQuery{"screenshot=%2Ftmp%2Fx.png", "no option 'screenshot'"},
                    BadQuery{"input=%2Fetc%2Fpasswd", "no option 'input'"}, BadQuery{"headless", "no option 'headless'"},
                    BadQuery{"seed=1%0A2", "control character"}));

}  // namespace
