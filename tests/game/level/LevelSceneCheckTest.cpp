// A level scene that lacks one of the parts a level needs: one error naming the scene and the
// part, no level started on it, and the game goes on.
#include "LevelRun.h"

#include "play/Ball.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace engine;
using nlohmann::json;

namespace {

// Each case copies the level store into a temporary folder, cuts one piece out of the first
// level's scene JSON and lets the game load that copy. The lookup helpers find children by name
// and components by type, and they throw when nothing matches, so a renamed part fails the case
// instead of leaving the scene whole. They return references into the document, which lets cuts be
// chained deep into the tree. The edited scene has to be on disk before the run loads the main
// scene; the log and the game state are judged afterwards.
json& Child(json& object, const std::string& name) {
    for (json& c : object["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
}
void RemoveChild(json& object, const std::string& name) {
    json& list = object["children"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["name"] == name) {
            // Erasing invalidates the iterator, so the function returns at once and removes just
            // the first child of that name.
            list.erase(it);
            return;
        }
    throw std::runtime_error("no child " + name);
}
// An object without "components" also ends in the throw: operator[] adds a null there, and looping
// over null does nothing.
json& Component(json& object, const std::string& type) {
    for (json& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}

struct MissingCase {
    const char* label;
    std::function<void(json& level)> cut;
    // Words the report must contain: the object's own name, or a phrase such as "the right bottle"
    // for a part that is known by its role.
    const char* named;
};

class MissingLevelPart : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingLevelPart, IsReportedOnceByNameAndNoLevelStarts) {
    const MissingCase& c = GetParam();
    // A copy of the store whose first level lacks the part.
    TempDir store;
    std::filesystem::copy(level::StoreRoot(), store.Path(), std::filesystem::copy_options::recursive);
    const auto scenePath = store.Path() / "Scenes" / "Level_1.scene.json";
    std::ifstream in(scenePath);
    std::stringstream text;
    // json::parse rejects comments by default, so lines starting with // are left out. The match
    // is at column 0 only; an indented comment would stay and break the parse.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("//", 0) != 0) text << line << "\n";
    json scene = json::parse(text.str());
    c.cut(scene["objects"][0]);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(scenePath) << scene.dump(1);

    // The capture starts before the run is built, so errors logged during loading are counted too.
    LogCapture log;
    level::LevelRun run(std::nullopt, store.Root());
    run.LoadMain();
    run.RunSeconds(2.0);

    std::vector<std::string> reports;
    for (const auto& e : log.Entries())
        if (e.level >= LogLevel::Error && e.text.find("Level_1") != std::string::npos) reports.push_back(e.text);
    // Stops the test unless there is exactly one report, because the checks below read the first
    // entry.
    ASSERT_EQ(reports.size(), 1u) << (reports.empty() ? "" : reports.front());
    EXPECT_NE(reports.front().find("Level scene Level_1"), std::string::npos) << reports.front();
    EXPECT_NE(reports.front().find(c.named), std::string::npos) << reports.front();

    EXPECT_EQ(run.State(), GameState::LevelStart);
    EXPECT_TRUE(FindObjectsOfType<Ball>().empty()) << "no level was started on the broken scene";
    run.RunSeconds(1.0);  // and the game goes on
    EXPECT_EQ(run.State(), GameState::LevelStart);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, MissingLevelPart,
    ::testing::Values(
        MissingCase{"BallMgr", [](json& l) { RemoveChild(l, "BallMgr"); }, "BallMgr"},
        MissingCase{"RegionMgr", [](json& l) { RemoveChild(l, "RegionMgr"); }, "RegionMgr"},
        MissingCase{"Bead", [](json& l) { RemoveChild(l, "Bead"); }, "Bead"},
        MissingCase{"RightRegion",
                    [](json& l) {
                        RemoveChild(Child(l, "BoardRoot"), "RegionRight");
                        json& regions = Component(Child(l, "RegionMgr"), "RegionMgr")["_regions"];
                        regions.erase(1);
                    },
                    "the Right region"},
        MissingCase{"Bottle",
                    [](json& l) {
                        RemoveChild(Child(l, "Bottles"), "RightBottle");
                        Component(Child(l, "RegionMgr"), "RegionMgr").erase("_rightBottle");
                    },
                    "the right bottle"},
        MissingCase{"BallTemplate",
                    [](json& l) { Component(Child(l, "BallMgr"), "BallMgr")["_ballDataItems"][1].erase("Template"); },
                    "the Right ball template"},
        MissingCase{"FillTemplate",
                    [](json& l) { Component(Child(Child(l, "BoardRoot"), "RegionLeft"), "Region").erase("_template"); },
                    "the Left region's fill template"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.label); });

}  // namespace
