#include "TestComponents.h"
#include "support/TempDir.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/CheckAssets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;
using namespace assettest;

namespace {

// A list nested n deep around a value.
std::string Nested(int n, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(n), '[') + inner + std::string(static_cast<size_t>(n), ']');
}

// Makes a flat list of n ones, 2n + 1 characters long, so 100000 ones give 200001 characters: a
// value that is long without being deep.
std::string ManyOnes(int n) {
    std::string list = "[1";
    for (int i = 1; i < n; ++i) list += ",1";
    return list + "]";
}

struct BadCase {
    const char* name;
    std::string component;              // inserted into the "Board/Bad" object's component list
    std::vector<std::string> expected;  // pieces of the one error line
};

class BadFileTest : public ::testing::TestWithParam<BadCase> {
protected:
    TempDir dir;
    void SetUp() override {
        dir.Write("ProjectSettings.json", R"({"layers": {"8": "LeftBall"}})");
        // An empty object is enough for a material. This is the one asset present, so the
        // "Mats/blue" of a case below points at nothing.
        dir.Write("Mats/red.mat.json", "{}");
    }
};

// One broken value in an otherwise good file: one error naming the file, the object, the component
// and the field; the rest of the file loads.
TEST_P(BadFileTest, OneErrorNamesFileObjectAndFieldAndTheRestLoads) {
    AssetStore store(dir.Root());
    std::string text = std::string(R"({"objects": [{"name": "Board", "children": [
        {"name": "Bad", "components": [)") +
                       GetParam().component + R"(, {"type": "Probe", "label": "kept"}]}]},
        {"name": "After", "components": [{"type": "Probe"}]}]})";
    LogCapture log;
    SceneFileLoader loader(&store, "Scenes/Level_3.scene.json");
    auto roots = loader.LoadScene(text);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    const std::string& line = log.Entries()[0].text;
    EXPECT_EQ(loader.Errors().size(), 1u);
    EXPECT_EQ(line.rfind("Scenes/Level_3.scene.json: object 'Board/Bad': ", 0), 0u) << line;
    EXPECT_LT(line.size(), 200u) << "a bad value is quoted by a short prefix";
    for (const auto& piece : GetParam().expected) EXPECT_NE(line.find(piece), std::string::npos) << line;
    ASSERT_EQ(roots.size(), 2u);
    GameObject* bad = roots[0]->Children().at(0).get();
    ASSERT_TRUE(bad->GetComponent<Probe>());
    EXPECT_EQ(bad->GetComponent<Probe>()->label, "kept");
    EXPECT_TRUE(roots[1]->GetComponent<Probe>());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadFileTest,
    ::testing::Values(
        BadCase{"UnknownComponent", R"({"type": "NoSuchThing", "x": 1})", {"unknown component type 'NoSuchThing'"}},
        BadCase{
            "UnknownField", R"({"type": "AllKinds", "i": 3, "nope": 1})", {"component 'assettest::AllKinds'", "field 'nope'"}},
        BadCase{"WrongKind", R"({"type": "AllKinds", "f": "fast"})", {"field 'f'", "expected a number"}},
        BadCase{"WrongEnumName", R"({"type": "AllKinds", "e": "Middle"})", {"field 'e'", "assettest::Kind"}},
        BadCase{"WrongKindInList", R"({"type": "AllKinds", "ints": [1, "two", 3]})", {"field 'ints[1]'", "an integer"}},
        BadCase{
            "WrongKindInRecord", R"({"type": "AllKinds", "rows": [{"Count": 1}, {"Count": true}]})", {"field 'rows[1].Count'"}},
        BadCase{"ReferenceNowhere",
                R"({"type": "AllKinds", "obj": "Board/Missing"})",
                {"field 'obj'", "no object at \"Board/Missing\""}},
        BadCase{"ReferenceWithoutComponent", R"({"type": "AllKinds", "comp": "Board"})", {"field 'comp'", "has no component"}},
        BadCase{"AssetNowhere", R"({"type": "AllKinds", "mat": "Mats/blue"})", {"field 'mat'", "\"Mats/blue\""}},
        BadCase{"AbstractComponent", R"({"type": "AbstractPart"})", {"'AbstractPart' cannot be created"}},
        BadCase{"IntegerPastItsType",
                R"({"type": "AllKinds", "i": 4294967296})",
                {"field 'i'", "expected an integer from -2147483648 to 2147483647, found 4294967296"}},
        BadCase{"NumberPastFloat", R"({"type": "AllKinds", "f": -1e300})", {"field 'f'", "expected a number, found -1e+300"}},
        BadCase{"VectorPastFloat", R"({"type": "AllKinds", "v3": [0, 1e39, 0]})", {"field 'v3'", "an array of 3 numbers"}},
        BadCase{"DeepValueOfWrongKind",
                R"({"type": "AllKinds", "i": )" + Nested(250) + "}",
                {"field 'i'", "expected an integer", "found [[[[[[[[[[", "[[[[[[[[[[..."}},
        BadCase{"LongValueOfWrongKind",
                R"({"type": "AllKinds", "s": )" + ManyOnes(100000) + "}",
                {"field 's'", "expected a string, found [1,1,1,1,1,"}},
        BadCase{"LongStringOfWrongKind",
                R"({"type": "AllKinds", "f": ")" + std::string(100000, 'x') + "\"}",
                {"field 'f'", "expected a number, found \"xxxxxxxxx"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadObjectTest, BadLayerTagAndKeysAreNamedWithTheObject) {
    LogCapture log;
    SceneFileLoader loader(nullptr, "t.template.json");
    auto root = loader.LoadTemplate(R"({"name": "Ball", "layer": "Nowhere", "tag": "Undeclared", "colour": 1,
        "transform": {"position": [1, 2]}, "children": [{"name": "Inner", "active": "yes"}]})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Children().size(), 1u);
    // One error each for the layer, the tag, the unknown key, the position with two numbers
    // instead of three, and the child's "active" that is not a boolean. The template still loads
    // with its child. The loader has no store here, so no project settings declare any layer or
    // tag.
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "t.template.json: object 'Ball': layer \"Nowhere\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "t.template.json: object 'Ball': tag 'Undeclared'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "t.template.json: object 'Ball': unknown key 'colour'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "t.template.json: object 'Ball': transform 'position'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "t.template.json: object 'Ball/Inner': 'active'"));
}

struct NumericLayerCase {
    int layer;
    bool accepted;
};

class NumericLayerTest : public ::testing::TestWithParam<NumericLayerCase> {};

TEST_P(NumericLayerTest, IndicesZeroToThirtyOneAreLayersAndOthersOneErrorNamingTheObject) {
    const NumericLayerCase c = GetParam();
    TempDir dir;
    dir.Write("ProjectSettings.json", R"({"layers": {"8": "LeftBall", "31": "Top"}})");
    AssetStore store(dir.Root());
    LogCapture log;
    SceneFileLoader loader(&store, "Scenes/Layers.scene.json");
    auto roots =
        loader.LoadScene(R"({"objects": [{"name": "Layered", "layer": )" + std::to_string(c.layer) +
                         R"(, "components": [{"type": "Probe", "label": "kept"}]}, {"name": "After", "layer": "LeftBall"}]})");
    ASSERT_EQ(roots.size(), 2u) << "the rest of the file loads";
    ASSERT_TRUE(roots[0]->GetComponent<Probe>());
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->label, "kept");
    EXPECT_EQ(roots[1]->Layer(), 8);
    if (c.accepted) {
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
        EXPECT_EQ(roots[0]->Layer(), c.layer);
    } else {
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "Scenes/Layers.scene.json: object 'Layered': layer " + std::to_string(c.layer) + " is not"))
            << log.Entries()[0].text;
        EXPECT_EQ(roots[0]->Layer(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, NumericLayerTest,
                         ::testing::Values(NumericLayerCase{0, true}, NumericLayerCase{31, true}, NumericLayerCase{-1, false},
                                           NumericLayerCase{32, false}),
                         [](const auto& info) {
                             const int layer = info.param.layer;
                             return layer < 0 ? "Minus" + std::to_string(-layer) : std::to_string(layer);
                         });

TEST(BadObjectTest, MalformedJsonNamesTheFileAndLine) {
    LogCapture log;
    SceneFileLoader loader(nullptr, "Scenes/Broken.scene.json");
    // The fault is the comma before the closing brace, on the third line of the text. Broken
    // syntax leaves nothing to salvage, so no objects come back, unlike a bad value in sound JSON.
    auto roots = loader.LoadScene("{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}");
    EXPECT_TRUE(roots.empty());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scenes/Broken.scene.json: malformed JSON"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "line 3")) << log.Entries()[0].text;
}

TEST(BadObjectTest, DeepNestingIsRefusedNotCrashed) {
    std::string text;
    // Every round opens an object and a list, so 200 rounds plus the innermost object make 401
    // JSON levels but only 201 nested objects. The root still comes back, so too deep a hierarchy
    // is reported without losing the template.
    for (int i = 0; i < 200; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < 200; ++i) text += "]}";
    LogCapture log;
    SceneFileLoader loader(nullptr, "deep.template.json");
    auto root = loader.LoadTemplate(text);
    EXPECT_TRUE(root);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "deeper than"));
}

struct DeepFileCase {
    const char* name;
    const char* file;
    std::string text;
};

class TooDeepFileTest : public ::testing::TestWithParam<DeepFileCase> {};

// Any JSON file of the store that nests past the limit is refused whole by its parser, with one
// error naming the file, however deep it goes; nothing below ever walks it.
TEST_P(TooDeepFileTest, IsOneErrorNamingTheFile) {
    TempDir dir;
    dir.Write(GetParam().file, GetParam().text);
    LogCapture log;
    AssetStore store(dir.Root());
    store.LoadAll<Asset>("");
    if (const AssetFile* scene = store.FindScene("Deep")) {
        SceneFileLoader loader(&store, scene->fileName);
        std::string text;
        ASSERT_TRUE(store.ReadFile(*scene, text));
        EXPECT_TRUE(loader.LoadScene(text).empty());
    }
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    EXPECT_EQ(log.Entries()[0].text, std::string(GetParam().file) + ": malformed JSON: lists and objects nested deeper than " +
                                         std::to_string(kMaxJsonDepth) + " levels");
}

INSTANTIATE_TEST_SUITE_P(
    Files, TooDeepFileTest,
    ::testing::Values(
        DeepFileCase{"SceneFieldValue", "Scenes/Deep.scene.json",
                     R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "ints": )" + Nested(60000) + "}]}]}"},
        DeepFileCase{"TemplateObjects", "Deep.template.json",
                     [] {
                         std::string t;
                         for (int i = 0; i < 30000; ++i) t += R"({"a": )";
                         return t + "1" + std::string(30000, '}');
                     }()},
        DeepFileCase{"JustPastTheLimit", "Mats/deep.mat.json", "{\"floats\": " + Nested(kMaxJsonDepth) + "}"},
        DeepFileCase{"Record", "Data/deep.record.json", R"({"type": "assettest::Row", "value": )" + Nested(100000) + "}"},
        DeepFileCase{"ProjectSettings", "ProjectSettings.json", R"({"tags": )" + Nested(100000, "\"x\"") + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseJsonTest, NestingUpToTheLimitParses) {
    nlohmann::json doc;
    std::string error;
    // The inner {} is a level of its own: kMaxJsonDepth - 1 lists around it reach the limit
    // exactly and parse, and one list more is refused.
    EXPECT_TRUE(ParseJsonWithComments(Nested(kMaxJsonDepth - 1, "{}"), doc, error)) << error;
    EXPECT_FALSE(ParseJsonWithComments(Nested(kMaxJsonDepth, "{}"), doc, error));
}

TEST(CheckAssetsTest, ExitCodesAndOneLinePerProblem) {
    TempDir good;
    good.Write("Scenes/Main.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    good.Write("UI/Prefabs/Panel.template.json", R"({"name": "Panel"})");
    std::ostringstream out;
    EXPECT_EQ(CheckAssets(good.Root(), out), 0);
    EXPECT_EQ(out.str(), "");

    TempDir bad;
    bad.Write("Scenes/Main.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    bad.Write("UI/Prefabs/Panel.template.json", R"({"name": "Panel", "components": [{"type": "Probe", "lable": 1}]})");
    bad.Write("Mats/x.mat.json", "{ not json");
    std::ostringstream out2;
    EXPECT_EQ(CheckAssets(bad.Root(), out2), 1);
    std::string text = out2.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("Scenes/Main.scene.json: object 'A': unknown component type 'Nope'"), std::string::npos) << text;
    EXPECT_NE(text.find("UI/Prefabs/Panel.template.json: object 'Panel': component 'assettest::Probe': field 'lable'"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Mats/x.mat.json: malformed JSON"), std::string::npos) << text;
}

}  // namespace
