// --check-assets on level scenes: a level scene that lacks its parts, has a ball row whose
// template is the other kind's ball, or whose content is missing from the store, is named with
// each fault; other scenes and a complete level pass.
#include "app/LevelContentCheck.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr const char* kBallTemplate = R"({"name": "%s", "components": [{"type": "Ball", "_ballType": "%s"}]})";

std::string Ball(const std::string& name, const std::string& kind) {
    std::string t = kBallTemplate;
    t.replace(t.find("%s"), 2, name);
    t.replace(t.find("%s"), 2, kind);
    return t;
}

std::string Roster(const std::string& leftTemplate) {
    return R"({"objects": [{"name": "Level", "children": [{"name": "BallMgr", "components": [{"type": "BallMgr",
        "_ballDataItems": [{"Template": ")" +
           leftTemplate + R"(", "BallType": "Left", "BallCount": 15},
                           {"Template": "Balls/RightBall", "BallType": "Right", "BallCount": 0}]}]}]}]})";
}

std::string Check(const TempDir& dir) {
    std::ostringstream out;
    engine::CheckAssets(dir.Root(), out, CheckLevelContent);
    return out.str();
}

TEST(LevelContentCheck, NamesTheSceneAndEachFaultOfItsTableItsPartsAndItsContent) {
    TempDir dir;
    dir.Write("Balls/LeftBall.template.json", Ball("LeftBall", "Left"));
    dir.Write("Balls/RightBall.template.json", Ball("RightBall", "Right"));
    dir.Write("Scenes/Level_2.scene.json", Roster("Balls/RightBall"));
    // Not a level scene, though it starts like one: not checked.
    dir.Write("Scenes/Level_Select.scene.json", R"({"objects": [{"name": "Menu"}]})");
    const std::string report = Check(dir);

    for (const char* fault :
         {"Scene Level_2: the Left row's template is a Right ball", "Scene Level_2: the Right row asks for 0 balls", "Bead",
          "RegionMgr", "the content BallMats/Level2/Left_1", "the content BallMats/Level2/Right_2", "the content UI/pic_2",
          "the content UI/2_1", "the content UI/2_2"})
        EXPECT_NE(report.find(fault), std::string::npos) << fault << " in:\n" << report;
    EXPECT_EQ(report.find("Level_Select"), std::string::npos) << report;
}

TEST(LevelContentCheck, TheStoresSixLevelsPass) {
    const char* env = std::getenv("GLUESORT_ASSETS");
    std::ostringstream out;
    EXPECT_EQ(engine::CheckAssets(env ? env : "assets", out, CheckLevelContent), 0) << out.str();
}

}  // namespace
