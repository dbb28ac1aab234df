#include "engine/ui/UIPagePacker.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::UIPagePacker;

namespace {

struct PackCase {
    std::string name;
    std::vector<std::pair<int, int>> sizes;  // added in order
    std::vector<UIPagePacker::Place> want;   // where each lands; page -1: it does not fit
    int pages;                               // pages open afterwards
};

// Pages of 64 pixels a side, at most two.
class PagePacker : public ::testing::TestWithParam<PackCase> {};

TEST_P(PagePacker, PlacesEachRectangleWhereItFits) {
    UIPagePacker packer(64, 2);
    const PackCase& c = GetParam();
    for (size_t i = 0; i < c.sizes.size(); ++i) {
        const UIPagePacker::Place p = packer.Add(c.sizes[i].first, c.sizes[i].second);
        EXPECT_EQ(p.page, c.want[i].page) << "rectangle " << i;
        if (p.page >= 0 && c.want[i].page >= 0) {
            EXPECT_EQ(p.x, c.want[i].x) << "rectangle " << i;
            EXPECT_EQ(p.y, c.want[i].y) << "rectangle " << i;
        }
    }
    EXPECT_EQ(packer.PageCount(), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PagePacker,
    ::testing::Values(
        // Side by side along the shelf, then a new shelf above the tallest of the row.
        PackCase{"AlongTheShelfThenAbove", {{30, 10}, {30, 20}, {10, 5}}, {{0, 0, 0}, {0, 30, 0}, {0, 0, 20}}, 1},
        // Exactly a page.
        PackCase{"AWholePage", {{64, 64}, {1, 1}}, {{0, 0, 0}, {1, 0, 0}}, 2},
        // Wider or taller than a page, or empty: never placed, no page opened for it.
        PackCase{"LargerThanAPage", {{65, 4}, {4, 65}, {0, 4}}, {{-1}, {-1}, {-1}}, 0},
        // A rectangle that does not fit the first page goes to the next, and a small one after it
        // still finds room on the first page's open shelf.
        PackCase{"OverflowKeepsTheOpenShelf", {{40, 40}, {40, 40}, {20, 20}}, {{0, 0, 0}, {1, 0, 0}, {0, 40, 0}}, 2},
        // Every page full: refused, and later smaller ones still fit where there is room.
        PackCase{"FullPagesRefuse", {{64, 60}, {64, 60}, {64, 60}, {64, 4}}, {{0, 0, 0}, {1, 0, 0}, {-1}, {0, 0, 60}}, 2}),
    [](const ::testing::TestParamInfo<PackCase>& i) { return i.param.name; });

}  // namespace
