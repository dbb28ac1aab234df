/*
 * Exercises RectiveProperty as an observed value: a new subscriber is called once with the current
 * value, and each write then calls the subscribed observers in list order, even when the value is
 * unchanged.
 */
#include "game/flow/RectiveProperty.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RectivePropertyTest, SubscribingTellsTheCurrentValueOnceAndEveryWriteNotifies) {
    RectiveProperty<int> level(3);
    std::vector<int> seen;
    auto observer = RectiveProperty<int>::MakeObserver([&](int v) { seen.push_back(v); });
    level.Subscibe(observer);
    level.Subscibe(observer);  // already there: not called again
    level.SetValue(3);         // the same value still notifies
    level.SetValue(4);
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(level.Value(), 4);

    level.Unsubscribe(observer);
    // Removing an observer that is no longer listed does nothing.
    level.Unsubscribe(observer);
    level.SetValue(5);
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 4}));
    EXPECT_TRUE(level.ValueChangeAction().empty());
}

TEST(RectivePropertyTest, DefaultValueAndObserversInListOrder) {
    RectiveProperty<float> p;
    EXPECT_EQ(p.Value(), 0.0f);
    std::vector<int> order;
    auto first = RectiveProperty<float>::MakeObserver([&](float) { order.push_back(1); });
    auto second = RectiveProperty<float>::MakeObserver([&](float) { order.push_back(2); });
    // Replacing the whole list calls nobody by itself: the single write below accounts for both
    // entries in order.
    p.SetValueChangeAction({second, first});
    p.SetValue(1.0f);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
