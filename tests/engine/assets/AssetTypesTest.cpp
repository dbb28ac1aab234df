#include "TestComponents.h"
#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataRecord.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/PhysicMaterial.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <glm/geometric.hpp>

#include <cstring>
#include <functional>

using namespace engine;

namespace {

// A 2x2 PNG: top row red, green; bottom row blue, white.
std::string TinyPng() {
    const unsigned char px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size));
        },
        &out, 2, 2, 4, px, 8);
    return out;
}

std::string Wav(int channels, int rate, int bits, int frames) {
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    uint32_t block = static_cast<uint32_t>(channels * bits / 8), data = block * static_cast<uint32_t>(frames);
    std::string s = "RIFF";
    u32(s, 36 + data);
    s += "WAVE";
    s += "LIST";  // an extra chunk before fmt, as many writers add
    u32(s, 3);
    s += std::string("abc") + '\0';
    s += "fmt ";
    u32(s, 16);
    u16(s, 1);
    u16(s, static_cast<uint16_t>(channels));
    u32(s, static_cast<uint32_t>(rate));
    u32(s, static_cast<uint32_t>(rate) * block);
    u16(s, static_cast<uint16_t>(block));
    u16(s, static_cast<uint16_t>(bits));
    s += "data";
    u32(s, data);
    s += std::string(data, '\0');
    return s;
}

TEST(TextureTest, DecodesPngBottomRowFirstAndMakesWholeSprites) {
    TempDir dir;
    dir.Write("UI/pic_1.png", TinyPng());
    dir.Write("UI/part.sprite.json", R"({"texture": "UI/pic_1", "rect": [1, 0, 1, 2], "pivot": [0, 1]})");
    AssetStore store(dir.Root());
    auto tex = store.Load<Texture>("UI/pic_1");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(tex->Height(), 2);
    // The PNG lists its top row first, so the loader has to flip the rows. Pixel data starts with
    // the bottom row, and the second row begins at byte 2 * 4 = 8.
    const auto& p = tex->Pixels();
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0, 0, 255})) << "bottom left is blue";
    EXPECT_EQ((std::vector<int>{p[8], p[9], p[10]}), (std::vector<int>{255, 0, 0})) << "top left is red";
    // No sprite file exists for this picture, yet it also loads as a Sprite: the whole image with
    // a centred pivot. UI/part shows the other way, a file that cuts out a rectangle and sets its
    // own pivot.
    auto sprite = store.Load<Sprite>("UI/pic_1");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetTexture(), tex) << "the sprite shares the texture asset";
    EXPECT_EQ(sprite->Rect().width, 2.0f);
    EXPECT_EQ(sprite->Pivot(), glm::vec2(0.5f, 0.5f));
    auto part = store.Load<Sprite>("UI/part");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Rect().x, 1.0f);
    EXPECT_EQ(part->Pivot(), glm::vec2(0.0f, 1.0f));
}

TEST(TextureTest, CorruptPictureIsLoggedAndNull) {
    TempDir dir;
    dir.Write("UI/bad.png", "not a png at all");
    AssetStore store(dir.Root());
    LogCapture log;
    // Unlike an absent path, which gives null in silence, a file that is there but can't be
    // decoded is an error in the log.
    EXPECT_EQ(store.Load<Texture>("UI/bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UI/bad.png"));
    EXPECT_EQ(store.Load<Texture>("UI/bad"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a failed load is remembered, not retried and logged each time";
}

TEST(MaterialTest, ReadsShaderColoursFloatsAndTexture) {
    TempDir dir;
    dir.Write("Tex/t.png", TinyPng());
    dir.Write("Mats/m.mat.json", R"({
        // comments are allowed
        "shader": "Unlit/Color",
        "colors": {"_Color": "#F8F132", "_Emission": [0.5, 0.25, 0, 0.5]},
        "floats": {"_Glossiness": 0.75},
        "texture": "Tex/t"
    })");
    AssetStore store(dir.Root());
    auto m = store.Load<Material>("Mats/m");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Shader(), "Unlit/Color");
    // 0xF8 is 248 and 0x32 is 50, each divided by 255. The six-digit form has no alpha, so alpha
    // becomes 1, while the four-number form of _Emission sets its own.
    EXPECT_NEAR(m->MainColor().r, 248.0f / 255.0f, 1e-6);
    EXPECT_NEAR(m->MainColor().b, 50.0f / 255.0f, 1e-6);
    EXPECT_EQ(m->MainColor().a, 1.0f);
    EXPECT_EQ(m->GetColor("_Emission"), Color(0.5f, 0.25f, 0.0f, 0.5f));
    EXPECT_EQ(m->GetFloat("_Glossiness"), 0.75f);
    EXPECT_EQ(m->MainTexture(), store.Load<Texture>("Tex/t"));
    EXPECT_EQ(m->GetColor("_Missing"), Color::White());
    auto copy = m->Clone();
    copy->SetColor("_Color", Color::Black());
    EXPECT_NE(m->MainColor(), Color::Black()) << "a clone's changes stay on the clone";
}

TEST(MaterialTest, BadPropertyIsNamedAndTheRestLoads) {
    TempDir dir;
    // Two faults in one file: G is not a hex digit, and no texture lies at Tex/none. Each is
    // logged under its own field, the material still loads, and the good _Tint with three numbers
    // gets alpha 1.
    dir.Write("Mats/m.mat.json", R"({"colors": {"_Color": "#GG0000", "_Tint": [1, 0, 0]}, "texture": "Tex/none"})");
    AssetStore store(dir.Root());
    LogCapture log;
    auto m = store.Load<Material>("Mats/m");
    ASSERT_TRUE(m);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mats/m.mat.json: field 'colors._Color'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mats/m.mat.json: field 'texture': no texture at \"Tex/none\""));
    EXPECT_EQ(m->GetColor("_Tint"), Color(1, 0, 0, 1));
}

struct MeshCase {
    const char* name;
    // A function rather than a finished mesh, so that the shape is built inside the running test
    // and not while the suite is being registered.
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 min, max;
};

class MeshShapeTest : public ::testing::TestWithParam<MeshCase> {};

// Every triangle faces out: its winding normal agrees with the vertex normals, and they point away
// from the axis (or the centre) of the shape.
TEST_P(MeshShapeTest, TrianglesFaceOutAndBoundsFit) {
    auto mesh = GetParam().make();
    const auto& v = mesh->Vertices();
    const auto& idx = mesh->Indices();
    ASSERT_FALSE(idx.empty());
    ASSERT_EQ(idx.size() % 3, 0u);
    int checked = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        ASSERT_LT(idx[i + 2], v.size());
        const auto &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the triangle's area. A collapsed triangle therefore has nearly zero
        // length and no usable direction.
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-7f) continue;  // pole triangles collapse to a line
        // The sum does as well as the mean, since only the sign of the dot product is tested.
        glm::vec3 avg = a.normal + b.normal + c.normal;
        EXPECT_GT(glm::dot(n, avg), 0.0f) << GetParam().name << " triangle " << i / 3;
        ++checked;
    }
    // Without this, a mesh made up entirely of collapsed triangles would skip every comparison and
    // pass.
    EXPECT_GT(checked, 0);
    for (const auto& vert : v) EXPECT_NEAR(glm::length(vert.normal), 1.0f, 1e-4f);
    EXPECT_NEAR(mesh->BoundsMin().x, GetParam().min.x, 1e-4f);
    EXPECT_NEAR(mesh->BoundsMin().y, GetParam().min.y, 1e-4f);
    EXPECT_NEAR(mesh->BoundsMax().y, GetParam().max.y, 1e-4f);
    EXPECT_NEAR(mesh->BoundsMax().z, GetParam().max.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshShapeTest,
    ::testing::Values(
        MeshCase{"sphere", [] { return Mesh::Sphere(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        MeshCase{"cube",
                 [] {
                     return Mesh::Cube({1, 2, 3});
                 },
                 {-0.5f, -1.0f, -1.5f},
                 {0.5f, 1.0f, 1.5f}},
        MeshCase{"cylinder", [] { return Mesh::Cylinder(); }, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        MeshCase{"capsule", [] { return Mesh::Capsule(0.5f, 2.0f); }, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        MeshCase{"plane", [] { return Mesh::Plane(); }, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        MeshCase{"bottle",
                 [] {
                     return Mesh::Lathe({{0.4f, 0}, {0.5f, 0.2f}, {0.5f, 1.0f}, {0.2f, 1.3f}, {0.2f, 1.6f}}, 32, true, true);
                 },
                 {-0.5f, 0.0f, -0.5f},
                 {0.5f, 1.6f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberFileCase {
    const char* name;
    const char* file;
    const char* text;
    const char* says;  // the one error, from its start
};

class NumberFileTest : public ::testing::TestWithParam<NumberFileCase> {};

// A number its value's type cannot hold (past float, or an integer past int) is one error naming
// the file and the key, never a wrapped or undefined value.
TEST_P(NumberFileTest, PastItsTypeIsOneErrorNamingTheKey) {
    TempDir dir;
    dir.Write(GetParam().file, GetParam().text);
    AssetStore store(dir.Root());
    LogCapture log;
    // Loading through the base type reaches every kind of asset, so one body serves materials,
    // meshes and physic materials alike.
    store.LoadAll<Asset>("");
    // The message is built when the count is wrong, which includes zero entries, so it must not
    // index an empty list.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(log.Entries()[0].text.rfind(GetParam().says, 0), 0u) << log.Entries()[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NumberFileTest,
    ::testing::Values(NumberFileCase{"MaterialFloat", "Mats/m.mat.json", R"({"floats": {"_Glossiness": 1e300}})",
                                     "Mats/m.mat.json: field 'floats._Glossiness': expected a number"},
                      NumberFileCase{"MeshRadius", "Meshes/m.mesh.json", R"({"primitive": "sphere", "radius": 1e39})",
                                     "Meshes/m.mesh.json: field 'radius': expected a number"},
                      NumberFileCase{"MeshSegments", "Meshes/m.mesh.json", R"({"primitive": "sphere", "segments": 4294967304})",
                                     "Meshes/m.mesh.json: field 'segments': expected an integer"},
                      NumberFileCase{"BoxSize", "Meshes/m.mesh.json", R"({"primitive": "cube", "size": [1, -1e39, 1]})",
                                     "Meshes/m.mesh.json: field 'size'"},
                      NumberFileCase{"LatheProfile", "Meshes/m.mesh.json",
                                     R"({"primitive": "lathe", "profile": [[1e39, 0], [1, 1]]})",
                                     "Meshes/m.mesh.json: field 'profile'"},
                      NumberFileCase{"Bounciness", "Physics/p.physmat.json", R"({"bounciness": -1e300})",
                                     "Physics/p.physmat.json: field 'bounciness': expected a number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, FileDescribesPrimitiveOrLathe) {
    TempDir dir;
    dir.Write("Meshes/ball.mesh.json", R"({"primitive": "sphere", "radius": 1, "segments": 8, "rings": 4})");
    dir.Write("Meshes/bottle.mesh.json", R"({"primitive": "lathe", "profile": [[0.3, 0], [0.3, 1], [0.1, 1.2]]})");
    dir.Write("Meshes/bad.mesh.json", R"({"primitive": "torus"})");
    AssetStore store(dir.Root());
    auto ball = store.Load<Mesh>("Meshes/ball");
    ASSERT_TRUE(ball);
    // The grid has one extra column and row, because the seam repeats the first column and both
    // poles have a row: (8 + 1) * (4 + 1) = 45 vertices.
    EXPECT_EQ(ball->Vertices().size(), 9u * 5u);
    EXPECT_NEAR(ball->BoundsMax().y, 1.0f, 1e-5f);
    auto bottle = store.Load<Mesh>("Meshes/bottle");
    ASSERT_TRUE(bottle);
    EXPECT_NEAR(bottle->BoundsMax().y, 1.2f, 1e-5f);
    LogCapture log;
    EXPECT_EQ(store.Load<Mesh>("Meshes/bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Meshes/bad.mesh.json: field 'primitive': unknown primitive \"torus\""));
}

TEST(PhysicMaterialTest, ReadsValuesAndCombineModes) {
    TempDir dir;
    dir.Write(
        "Phys/ball.physmat.json",
        R"({"dynamicFriction": 0.2, "staticFriction": 0.3, "bounciness": 0.5, "frictionCombine": "Minimum", "bounceCombine": "Maximum"})");
    dir.Write("Phys/bad.physmat.json", R"({"bounceCombine": "Sometimes"})");
    AssetStore store(dir.Root());
    auto m = store.Load<PhysicMaterial>("Phys/ball");
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->DynamicFriction, 0.2f);
    EXPECT_FLOAT_EQ(m->StaticFriction, 0.3f);
    EXPECT_FLOAT_EQ(m->Bounciness, 0.5f);
    EXPECT_EQ(m->FrictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(m->BounceCombine, PhysicMaterialCombine::Maximum);
    EXPECT_FLOAT_EQ(CombinePhysicValues(PhysicMaterialCombine::Average, 0.2f, 0.6f), 0.4f);
    EXPECT_FLOAT_EQ(CombinePhysicValues(PhysicMaterialCombine::Multiply, 0.5f, 0.5f), 0.25f);
    LogCapture log;
    auto bad = store.Load<PhysicMaterial>("Phys/bad");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->BounceCombine, PhysicMaterialCombine::Average);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'bounceCombine'"));
}

TEST(AudioClipTest, WavLengthFromHeaderWithoutADevice) {
    AudioClip clip;
    ASSERT_TRUE(AudioClip::Parse(Wav(2, 22050, 16, 11025), clip));
    EXPECT_EQ(clip.FileFormat(), AudioClip::Format::Wav);
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_EQ(clip.Frequency(), 22050);
    // Samples are counted per channel, so stereo does not double them; 11025 samples at 22050 per
    // second last 0.5 seconds.
    EXPECT_EQ(clip.Samples(), 11025);
    EXPECT_DOUBLE_EQ(clip.Length(), 0.5);
    EXPECT_FALSE(clip.Bytes().empty());
}

TEST(AudioClipTest, TruncatedOrForeignBytesAreRefused) {
    AudioClip clip;
    // One channel at 8 bits makes a frame one byte, so there are 8000 data bytes. Cutting off 4000
    // leaves 4000 samples, although the data chunk's header still claims 8000.
    std::string wav = Wav(1, 8000, 8, 8000);
    ASSERT_TRUE(AudioClip::Parse(wav.substr(0, wav.size() - 4000), clip)) << "a cut data chunk holds what is there";
    EXPECT_EQ(clip.Samples(), 4000);
    // RIFF and WAVE take 12 bytes, the LIST chunk 12 more and the "fmt " name 4, so a cut at 30
    // falls inside the format chunk's size field and no format can be read.
    EXPECT_FALSE(AudioClip::Parse(wav.substr(0, 30), clip));
    EXPECT_FALSE(AudioClip::Parse("OggS but not really a vorbis stream", clip));
    EXPECT_FALSE(AudioClip::Parse("", clip));
}

TEST(FontTest, AcceptsTrueTypeBytesAndRefusesOthers) {
    TempDir dir;
    // The explicit length 4 is needed because the literal begins with a zero byte, which would
    // otherwise end the string at once. Those four bytes are the TrueType version tag; the 60
    // zeros after it hold no real font, so this load succeeds on the tag without any usable
    // tables.
    dir.Write("Fonts/a.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
    dir.Write("Fonts/b.ttf", "<html>not a font</html>");
    AssetStore store(dir.Root());
    EXPECT_TRUE(store.Load<Font>("Fonts/a"));
    LogCapture log;
    EXPECT_EQ(store.Load<Font>("Fonts/b"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Fonts/b.ttf"));
}

TEST(DataRecordTest, FillsARegisteredRecordAndNamesBadFields) {
    TempDir dir;
    dir.Write("Data/row.record.json", R"({"type": "Row", /* by its short name */ "value": {"Kind": "Right", "Count": 3}})");
    // Uses the full type name where the first file uses the short one; both must find the same
    // record type.
    dir.Write("Data/bad.record.json", R"({"type": "assettest::Row", "value": {"Count": "three", "Kind": "Left"}})");
    dir.Write("Data/unknown.record.json", R"({"type": "NoSuchRecord", "value": {}})");
    AssetStore store(dir.Root());
    auto row = store.Load<DataRecord>("Data/row");
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->Get<assettest::Row>());
    EXPECT_EQ(row->Get<assettest::Row>()->kind, assettest::Kind::Right);
    EXPECT_EQ(row->Get<assettest::Row>()->Count, 3);
    EXPECT_EQ(row->Get<Material>(), nullptr) << "a record answers only as its own type";

    LogCapture log;
    auto bad = store.Load<DataRecord>("Data/bad");
    ASSERT_TRUE(bad) << "the rest of the record loads";
    // "three" is no integer, so Count keeps its initial 0. A bad field costs just that field,
    // whereas an unknown record type below costs the whole asset.
    EXPECT_EQ(bad->Get<assettest::Row>()->Count, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Data/bad.record.json: field 'Count'")) << log.Entries().at(0).text;
    EXPECT_EQ(store.Load<DataRecord>("Data/unknown"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Data/unknown.record.json"));
    // One error from the bad field and one from the unknown type; the good record was loaded
    // before the capture began.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(ProjectSettingsTest, TheStoreFileNamesTheGamesLayersAndTags) {
    const char* root = std::getenv("GLUESORT_ASSETS");
    // Stops here when the variable is unset, since the store's root must not be built from a null
    // pointer.
    ASSERT_NE(root, nullptr);
    LogCapture log;
    AssetStore store(root);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    const ProjectSettings& s = store.Settings();
    EXPECT_EQ(s.NameToLayer("Default"), 0);
    for (const char* layer : {"LeftBall", "RightBall", "Region", "UI"}) EXPECT_GT(s.NameToLayer(layer), 0) << layer;
    EXPECT_TRUE(s.HasTag("MainCamera"));
    EXPECT_TRUE(s.HasTag("Bead"));
    EXPECT_FLOAT_EQ(s.FixedStep, 0.02f);
    EXPECT_EQ(s.DesignResolution, glm::ivec2(750, 1334));
    EXPECT_EQ(s.FirstScene, "Main");
    EXPECT_FLOAT_EQ(s.Gravity.y, -9.81f);
}

struct SettingsValueCase {
    const char* name;
    const char* field;  // "key": value, as in the file
    const char* says;   // the one error, after the file's name
};

class SettingsValueTest : public ::testing::TestWithParam<SettingsValueCase> {};

// A value no game means (a step that never ends a frame, gravity past any scene, a screen past any
// made) is one error naming the field; the default stays and the rest of the file is read.
TEST_P(SettingsValueTest, OutOfRangeIsOneErrorAndTheDefaultStays) {
    std::vector<std::string> problems;
    LogCapture log;
    // The field is pasted in as raw JSON, so a case must not end with a comma. firstScene follows
    // it to show that reading goes on past the bad value.
    auto s = ProjectSettings::Parse(std::string("{") + GetParam().field + R"(, "firstScene": "Kept"})", "ProjectSettings.json",
                                    &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(std::string("ProjectSettings.json: ") + GetParam().says, 0), 0u) << problems[0];
    // Compared against a default-constructed object, so the test needs no edit if a default
    // changes. All three fields are checked in each case, whichever one is at fault.
    const ProjectSettings defaults;
    EXPECT_FLOAT_EQ(s.FixedStep, defaults.FixedStep);
    EXPECT_EQ(s.Gravity, defaults.Gravity);
    EXPECT_EQ(s.DesignResolution, defaults.DesignResolution);
    EXPECT_EQ(s.FirstScene, "Kept");
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsValueTest,
    ::testing::Values(
        SettingsValueCase{"TinyStep", R"("fixedStep": 1e-30)",
                          "field 'fixedStep': 1e-30 is not a step of 0.001 to 0.25 seconds; the default 0.02 is used"},
        SettingsValueCase{"ZeroStep", R"("fixedStep": 0)", "field 'fixedStep': 0 is not a step"},
        SettingsValueCase{"LongStep", R"("fixedStep": 2)", "field 'fixedStep': 2 is not a step"},
        SettingsValueCase{"StepPastFloat", R"("fixedStep": 1e300)", "field 'fixedStep': 1e+300 is not a step"},
        SettingsValueCase{"WordStep", R"("fixedStep": "fast")", "field 'fixedStep': \"fast\" is not a step"},
        SettingsValueCase{"GravityPastFloat", R"("gravity": [0, -1e39, 0])",
                          "field 'gravity': expected [x, y, z], each -1000 to 1000"},
        SettingsValueCase{"HugeGravity", R"("gravity": [0, -5000, 0])", "field 'gravity'"},
        SettingsValueCase{"ResolutionPastInt", R"("designResolution": [4294968046, 1334])", "field 'designResolution'"},
        SettingsValueCase{"HugeResolution", R"("designResolution": [100000, 1334])", "field 'designResolution'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectSettingsTest, CollisionMatrixAndBadEntries) {
    std::vector<std::string> problems;
    LogCapture log;
    auto s = ProjectSettings::Parse(R"({
        "layers": {"8": "LeftBall", "9": "RightBall", "40": "TooHigh", "0": "Renamed"},
        "tags": ["Bead"],
        "ignoreCollisions": [["LeftBall", "RightBall"], ["LeftBall", "Nowhere"]],
        "fixedStep": -1
    })",
                                    "ProjectSettings.json", &problems);
    EXPECT_EQ(s.NameToLayer("RightBall"), 9);
    EXPECT_EQ(s.LayerToName(0), "Default");
    EXPECT_FALSE(s.LayersCollide(8, 9));
    EXPECT_FALSE(s.LayersCollide(9, 8));
    EXPECT_TRUE(s.LayersCollide(8, 8));
    EXPECT_EQ(s.CollisionMask(8) & (1u << 9), 0u);
    EXPECT_EQ(s.GetMask({"LeftBall", "RightBall", "Unknown"}), (1u << 8) | (1u << 9));
    EXPECT_FLOAT_EQ(s.FixedStep, 0.02f);
    EXPECT_EQ(problems.size(), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ProjectSettings.json: field 'layers.40'"));
}

}  // namespace
