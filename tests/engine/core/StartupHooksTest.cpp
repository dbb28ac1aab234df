#include "engine/core/StartupHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_order;
void Second() { g_order += "b"; }
void First() { g_order += "a"; }
void AlsoSecond() { g_order += "c"; }

// Registered the way game code registers: from static initialisers, in any order.
const bool registered = engine::RegisterStartupHook(&Second, 1) && engine::RegisterStartupHook(&First, 0) &&
                        engine::RegisterStartupHook(&AlsoSecond, 1);

TEST(StartupHooks, RunOnceInOrderThenRegistration) {
    ASSERT_TRUE(registered);
    engine::ResetStartupHooksForTests();
    g_order.clear();
    engine::RunStartupHooks();
    engine::RunStartupHooks();  // a second call does nothing
    EXPECT_EQ(g_order, "abc");
    EXPECT_FALSE(engine::RegisterStartupHook(nullptr));
}

}  // namespace
