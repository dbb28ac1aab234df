// Every level, loaded by the flow controller from the first scene as a player meets it, is framed
// by the main camera on a phone of the design size, a tall phone and a landscape tablet: the
// board's corners, its rims' tops and the corners the bead moves between are all on screen.
#include "data/GameDataAdapter.h"
#include "level/GameMgr.h"
#include "play/BallMgr.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

using namespace engine;

namespace {

struct ScreenSize {
    int width, height;
};

class LevelFraming : public ::testing::TestWithParam<std::tuple<int, ScreenSize>> {};

TEST_P(LevelFraming, TheBoardAndTheBeadsCornersAreOnScreen) {
    const auto [level, screen] = GetParam();
    const char* env = std::getenv("GLUESORT_ASSETS");
    AssetStore store(env ? env : "assets");
    AssetStore::SetCurrent(&store);
    TempDir dataDir;  // one per test: ctest runs the tests side by side
    {
        HostOptions o;
        o.Headless = true;
        o.DataDir = dataDir.Root();
        o.Width = screen.width;
        o.Height = screen.height;
        HeadlessHost host(o);
        Screen::SetSize(screen.width, screen.height);
        host.Settings().SetInt(GameDataAdapter::KeyLevel, level);
        host.GetEngine().AddSystem<AssetSystem>(host.GetEngine(), store);
        host.GetEngine().Scenes().LoadSceneAsync("Main", LoadSceneMode::Single);
        host.RunSeconds(1.0);
        ASSERT_NE(host.GetEngine().Scenes().GetSceneByName("Level_" + std::to_string(level)), nullptr);
        Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);

        std::vector<std::pair<std::string, glm::vec3>> points;
        for (const char* corner : {"Level/BeadArea/LeftBottom", "Level/BeadArea/RightUp"}) {
            GameObject* g = GameObject::Find(corner);
            ASSERT_NE(g, nullptr) << corner;
            points.emplace_back(corner, g->GetTransform()->Position());
        }
        // The board is a scaled unit cube: its top corners, and the rims' height above them.
        GameObject* board = GameObject::Find("Level/BoardRoot/Board");
        ASSERT_NE(board, nullptr);
        const glm::vec3 c = board->GetTransform()->Position(), half = board->GetTransform()->LossyScale() * 0.5f;
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                for (float y : {half.y, half.y + 0.4f})
                    points.emplace_back("board corner", c + glm::vec3(x * (half.x + 0.15f), y, z * (half.z + 0.15f)));
        for (const auto& [name, p] : points) {
            const glm::vec3 v = camera->WorldToViewportPoint(p);
            EXPECT_GT(v.z, 0.0f) << name;
            EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f)
                << name << " at (" << p.x << ", " << p.y << ", " << p.z << ") shows at " << v.x << ", " << v.y;
        }
    }
    AssetStore::SetCurrent(nullptr);
    Screen::SetSize(750, 1334);
}

INSTANTIATE_TEST_SUITE_P(SixLevelsThreeScreens, LevelFraming,
                         ::testing::Combine(::testing::Range(1, 7),
                                            ::testing::Values(ScreenSize{750, 1334}, ScreenSize{1080, 2340},
                                                              ScreenSize{2048, 1536})),
                         [](const auto& info) {
                             const ScreenSize s = std::get<1>(info.param);
                             return "Level_" + std::to_string(std::get<0>(info.param)) + "_" + std::to_string(s.width) + "x" +
                                    std::to_string(s.height);
                         });

}  // namespace
