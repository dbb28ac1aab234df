// --check-assets on level scenes: a level scene that lacks its parts, has a ball row whose
// template is the other kind's ball, or whose content is missing from the store, is named with
// each fault; other scenes and a complete level pass.
#include "app/LevelContentCheck.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

std::string StoreRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env ? env : "assets";
}

// A copy of the real store, whose level scenes a test may change before the check reads them.
class StoreCopy {
public:
    StoreCopy() { std::filesystem::copy(StoreRoot(), dir.Path(), std::filesystem::copy_options::recursive); }
    std::filesystem::path Scene(const std::string& name) const { return dir.Path() / "Scenes" / (name + ".scene.json"); }
    nlohmann::json Read(const std::string& name) const {
        std::ifstream in(Scene(name));
        return nlohmann::json::parse(in, nullptr, true, true);
    }
    void Write(const std::string& name, const nlohmann::json& scene) const { std::ofstream(Scene(name)) << scene.dump(1); }
    std::string Check() const {
        std::ostringstream out;
        engine::CheckAssets(dir.Root(), out, CheckLevelContent, CheckGameStore);
        return out.str();
    }
    TempDir dir;
};

// The first component of the type in the scene (of the kind, for a region).
nlohmann::json* Component(nlohmann::json& objects, const std::string& type, const char* kind = nullptr) {
    for (auto& object : objects) {
        if (object.contains("components"))
            for (auto& c : object["components"])
                if (c["type"] == type && (!kind || c.value("_ballType", "") == kind)) return &c;
        if (object.contains("children"))
            if (nlohmann::json* found = Component(object["children"], type, kind)) return found;
    }
    return nullptr;
}

struct SceneFault {
    const char* name;
    std::function<void(nlohmann::json& scene)> plant;
    const char* reported;
};

// Stores that pass the loader but cannot play: each gets one error naming the scene and the field.
TEST(LevelContentCheck, ValuesNoLevelCanPlayAreNamedWithTheirField) {
    auto set = [](const char* type, const char* kind, const char* field, const nlohmann::json& value) {
        return [=](nlohmann::json& scene) { (*Component(scene["objects"], type, kind))[field] = value; };
    };
    const SceneFault faults[] = {
        {"ScaleZero", set("BallMgr", nullptr, "_scale", 0), "BallMgr._scale 0 is not above 0 and at most 4"},
        {"ScaleNegative", set("BallMgr", nullptr, "_scale", -1), "BallMgr._scale -1 is not above 0"},
        {"ScaleHuge", set("BallMgr", nullptr, "_scale", 1e30), "BallMgr._scale 1e+30 is not above 0"},
        {"BallCountHuge",
         [](nlohmann::json& scene) {
             (*Component(scene["objects"], "BallMgr"))["_ballDataItems"][0]["BallCount"] = 2147483647;
         },
         "BallMgr._ballDataItems: the Left row's BallCount 2147483647 is more than the 500 a level can hold"},
        {"OneKind", [](nlohmann::json& scene) { (*Component(scene["objects"], "BallMgr"))["_ballDataItems"].erase(1); },
         "BallMgr._ballDataItems has no row for the Right kind"},
        {"BeadSpeedHuge", set("Bead", nullptr, "_moveSpeed", 1e30), "Bead._moveSpeed 1e+30 is not above 0 and at most 1"},
        {"NoSpawnPoints", set("Region", "Left", "_spawnPos", nlohmann::json::array()),
         "the Left Region._spawnPos has no spawn points"},
        {"FillCountHuge", set("Region", "Right", "_count", 2147483647),
         "the Right Region._count 2147483647 is not a fill a level can hold (0 to 2000)"},
        {"FillPauseNegative", set("Region", "Left", "_perTime", -1), "the Left Region._perTime -1 is not a pause"},
    };
    StoreCopy store;
    const nlohmann::json level1 = store.Read("Level_1");
    // Each fault in a scene of its own; those past the sixth lack their level's content, which is
    // reported too but is not what is looked for.
    for (size_t i = 0; i < std::size(faults); ++i) {
        nlohmann::json scene = level1;
        faults[i].plant(scene);
        store.Write("Level_" + std::to_string(i + 1), scene);
    }
    const std::string report = store.Check();
    for (size_t i = 0; i < std::size(faults); ++i) {
        const std::string line = "Scene Level_" + std::to_string(i + 1) + ": " + faults[i].reported;
        EXPECT_NE(report.find(line), std::string::npos) << faults[i].name << ": " << line << " in:\n" << report;
    }
}

TEST(LevelContentCheck, AStoreWithoutALevelTheGameLoadsFails) {
    StoreCopy store;
    std::filesystem::remove(store.Scene("Level_1"));
    EXPECT_NE(store.Check().find("the asset store has no scene Level_1"), std::string::npos);
    // A link that leads back to itself is no scene either, and is named as the link it is.
    std::filesystem::create_symlink("Level_1.scene.json", store.Scene("Level_1"));
    const std::string report = store.Check();
    EXPECT_NE(report.find("asset file Scenes/Level_1.scene.json is a link that leads to no file"), std::string::npos) << report;
    EXPECT_NE(report.find("the asset store has no scene Level_1"), std::string::npos) << report;
}

// The atlas descriptions are read as the atlas manager reads them, so a line it refuses fails the check.
TEST(LevelContentCheck, AnAtlasLineTheInterfaceRefusesFailsTheCheck) {
    StoreCopy store;
    std::ofstream(store.dir.Path() / "UI/Atlas/main/main.txt") << "finger;sprite;main;0;0;0;0;3e38;160;0.35;0.85\n";
    const std::string report = store.Check();
    EXPECT_NE(report.find("atlas main line 1 has a rectangle width beyond 16384 pixels"), std::string::npos) << report;
}

TEST(LevelContentCheck, TheStoresSixLevelsPass) {
    const char* env = std::getenv("GLUESORT_ASSETS");
    std::ostringstream out;
    EXPECT_EQ(engine::CheckAssets(env ? env : "assets", out, CheckLevelContent, CheckGameStore), 0) << out.str();
}

}  // namespace
