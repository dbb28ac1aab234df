// Writes the six level scenes from the layouts, so that every board is built the same way and a
// change of a rim, patch or post is one number in layouts.json:
//   make_level_scenes LAYOUTS BEAD BOTTLE OUT_DIR
// BEAD and BOTTLE are the shared pieces every level places; "{level}" and "{side}" in their
// texts become the level's number and Left or Right.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

constexpr float kRimThickness = 0.15f;
constexpr float kBoardThickness = 0.2f;
constexpr float kRegionThickness = 0.04f;
constexpr float kSpawnHeight = 0.05f;  // the roster adds 0.5 above a spawn point
constexpr float kFillDropHeight = 1.6f;
constexpr float kSpawnInset = 0.25f;
constexpr float kPostClearance = 0.15f;
constexpr float kGlueHeight = 0.3f;
constexpr float kGlueSink = 0.05f;
constexpr float kBottleHeight = 1.25f;
constexpr float kBeadRimClearance = 0.15f;
constexpr float kShellLip = 0.002f;
constexpr float kPlateThickness = 0.05f;
constexpr float kFootSize = 0.35f;
constexpr float kFootHeight = 0.12f;
constexpr float kFootInset = 0.45f;

// Three decimals are plenty for a board and keep the files readable.
float Round(float v) { return std::round(v * 1000.0f) / 1000.0f; }
Json Vec(float x, float y, float z) { return Json::array({Round(x), Round(y), Round(z)}); }

Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

void Replace(Json& j, const std::string& key, const std::string& value) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
        j = s;
    } else if (j.is_structured()) {
        for (auto& child : j) Replace(child, key, value);
    }
}

Json Object(const std::string& name, Json transform = Json::object()) {
    Json o;
    o["name"] = name;
    if (!transform.empty()) o["transform"] = std::move(transform);
    return o;
}

Json MeshComponents(const std::string& mesh, const std::string& material, bool shadows = true) {
    Json renderer = {{"type", "MeshRenderer"}, {"_material", material}};
    if (!shadows) renderer["_castShadows"] = false;
    return Json::array({{{"type", "MeshFilter"}, {"_mesh", mesh}}, renderer});
}

// A box whose collider sits on an unscaled object and whose look is a scaled cube below it, so
// that the win show can lower it by scaling the object.
Json Rim(const std::string& name, float x, float z, float sx, float h, float sz, const std::string& look) {
    Json rim = Object(name, {{"position", Vec(x, 0, z)}});
    rim["layer"] = "Board";
    rim["components"] = Json::array({{{"type", "BoxCollider"}, {"_center", Vec(0, h / 2, 0)}, {"_size", Vec(sx, h, sz)}}});
    Json mesh = Object("Mesh", {{"position", Vec(0, h / 2, 0)}, {"scale", Vec(sx, h, sz)}});
    mesh["layer"] = "Board";
    // Rims cast no shadow: theirs would fall off the board or along its edge, and the frame
    // keeps the draw.
    mesh["components"] = MeshComponents("Looks/Meshes/Cube", look + "/Rim", false);
    rim["children"] = Json::array({mesh});
    return rim;
}

// A scaled unit cube that is its own collider.
Json Block(const std::string& name, Json transform, const std::string& material, const std::string& layer) {
    Json b = Object(name, std::move(transform));
    b["layer"] = layer;
    b["components"] = MeshComponents("Looks/Meshes/Cube", material);
    b["components"].push_back({{"type", "BoxCollider"}, {"_size", Vec(1, 1, 1)}});
    return b;
}

// What the win show's turn shows of the board from below: a striped shell in the rims' colour
// round its sides and bottom (a hair outside the board's, its top hidden under the board's), a
// plate and four feet in the obstacles' colour. Looks only: nothing here collides or casts a
// shadow.
std::vector<Json> Underside(float w, float d, const std::string& look) {
    std::vector<Json> parts;
    Json shell = Object("Underside", {{"position", Vec(0, -kShellLip - kBoardThickness / 2, 0)},
                                      {"scale", Vec(w + 2 * kShellLip, kBoardThickness, d + 2 * kShellLip)}});
    shell["layer"] = "Board";
    shell["components"] = MeshComponents("Looks/Meshes/Cube", look + "/Underside", false);
    parts.push_back(shell);
    Json plate = Object("UnderPlate", {{"position", Vec(0, -kBoardThickness - kPlateThickness / 2, 0)},
                                       {"scale", Vec(w * 0.6f, kPlateThickness, d * 0.6f)}});
    plate["layer"] = "Board";
    plate["components"] = MeshComponents("Looks/Meshes/Cube", look + "/Obstacle", false);
    parts.push_back(plate);
    int n = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            Json foot = Object(
                "Foot" + std::to_string(++n),
                {{"position", Vec(sx * (w / 2 - kFootInset), -kBoardThickness - kFootHeight / 2, sz * (d / 2 - kFootInset))},
                 {"rotation", Vec(0, 45, 0)},
                 {"scale", Vec(kFootSize, kFootHeight, kFootSize)}});
            foot["layer"] = "Board";
            foot["components"] = MeshComponents("Looks/Meshes/Cube", look + "/Obstacle", false);
            parts.push_back(foot);
        }
    return parts;
}

struct Post {
    float x, z, width, height;
};

std::vector<Post> Posts(const Json& layout) {
    std::vector<Post> posts;
    for (const Json& p : layout["posts"])
        for (float side : {-1.0f, 1.0f})
            posts.push_back({side * p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()});
    return posts;
}

bool ClearOfPosts(float x, float z, const std::vector<Post>& posts) {
    for (const Post& p : posts)
        if (std::hypot(x - p.x, z - p.z) < p.width * std::sqrt(0.5f) + kPostClearance) return false;
    return true;
}

struct Patch {
    std::string kind;  // Left or Right
    float x, z, width, depth;
};

std::vector<Patch> Patches(const Json& layout) {
    const Json& r = layout["regions"];
    const float x = r["x"], z = r["z"], w = r["size"][0], d = r["size"][1];
    return {{"Left", -x, z, w, d}, {"Right", x, z, w, d}};
}

Json Region(const Patch& p, const std::string& look, const std::string& fill) {
    Json region = Object("Region" + p.kind, {{"position", Vec(p.x, kRegionThickness / 2, p.z)},
                                             {"scale", Vec(p.width, kRegionThickness, p.depth)}});
    region["layer"] = "Region";
    region["components"] = MeshComponents("Looks/Meshes/Cube", look + "/Region" + p.kind, false);
    region["components"].push_back({{"type", "BoxCollider"}, {"_size", Vec(1, 1, 1)}});
    region["components"].push_back({{"type", "Region"},
                                    {"_ballType", p.kind},
                                    {"_spawnPos", Json::array()},
                                    {"_template", fill},
                                    {"_count", 400},
                                    {"_perTime", 0.1}});
    // The fill's drop points: a 4 by 6 grid over most of the patch (in its scaled space), so that
    // the gems land spread thin and come to rest soon rather than in a few tall heaps.
    Json drops = Json::array();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 6; ++k) {
            const float u = (i - 1.5f) * 0.25f, v = (k - 2.5f) * 0.17f;
            drops.push_back(Object("Drop" + std::to_string(drops.size() + 1),
                                   {{"position", Vec(u, (kFillDropHeight - kRegionThickness / 2) / kRegionThickness, v)}}));
        }
    region["children"] = drops;
    return region;
}

// Spawn points on a grid over the patch, leaving out any point on a post.
std::vector<Json> SpawnPoints(const Patch& p, const Json& grid, const std::vector<Post>& posts) {
    const int cols = grid[0], rows = grid[1];
    std::vector<Json> points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const float x = p.x - p.width / 2 + kSpawnInset +
                            (cols > 1 ? c * (p.width - 2 * kSpawnInset) / (cols - 1) : p.width / 2 - kSpawnInset);
            const float z = p.z - p.depth / 2 + kSpawnInset +
                            (rows > 1 ? r * (p.depth - 2 * kSpawnInset) / (rows - 1) : p.depth / 2 - kSpawnInset);
            if (!ClearOfPosts(x, z, posts)) continue;
            points.push_back(Object(p.kind + std::to_string(points.size() + 1), {{"position", Vec(x, kSpawnHeight, z)}}));
        }
    return points;
}

bool IsOpen(const Json& layout, const std::string& side) {
    for (const Json& s : layout["rim"]["open"])
        if (s == side) return true;
    return false;
}

Json BoardRoot(const Json& layout, const std::string& look) {
    const float w = layout["board"][0], d = layout["board"][1];
    const float h = layout["rim"]["height"];
    Json children = Json::array();

    Json board = Object("Board", {{"position", Vec(0, -kBoardThickness / 2, 0)}, {"scale", Vec(w, kBoardThickness, d)}});
    board["layer"] = "Board";
    board["components"] = MeshComponents("Looks/Meshes/Cube", look + "/Board", false);
    board["components"].push_back({{"type", "BoxCollider"}, {"_size", Vec(1, 1, 1)}});
    children.push_back(board);
    for (Json& part : Underside(w, d, look)) children.push_back(std::move(part));

    const float sideX = w / 2 + kRimThickness / 2, endZ = d / 2 + kRimThickness / 2;
    children.push_back(Rim("WallLeft", -sideX, 0, kRimThickness, h, d, look));
    children.push_back(Rim("WallRight", sideX, 0, kRimThickness, h, d, look));
    // An open side keeps only a lip that stops a slowly rolling ball; a ball dropped past it, or
    // knocked over it, falls off.
    const float lip = layout["rim"].value("lip", 0.0f);
    for (const auto& [side, z] : {std::pair<std::string, float>{"Back", endZ}, {"Front", -endZ}}) {
        std::string lower = side;
        lower[0] = static_cast<char>(std::tolower(lower[0]));
        if (!IsOpen(layout, lower)) children.push_back(Rim("Wall" + side, 0, z, w + 2 * kRimThickness, h, kRimThickness, look));
        else if (lip > 0) children.push_back(Rim("Lip" + side, 0, z, w + 2 * kRimThickness, lip, kRimThickness, look));
    }

    const float ridge = layout["ridge"];
    if (ridge > 0) {
        // A square beam turned on its edge and half sunk into the board: a peak of the ridge's height.
        const float side = ridge * std::sqrt(2.0f);
        children.push_back(Block("Ridge",
                                 {{"position", Vec(0, 0, 0)}, {"rotation", Vec(0, 0, 45)}, {"scale", Vec(side, side, d)}},
                                 look + "/Obstacle", "Board"));
    }
    const std::vector<Post> posts = Posts(layout);
    for (size_t i = 0; i < posts.size(); ++i) {
        const Post& p = posts[i];
        children.push_back(Block("Post" + std::to_string(i + 1),
                                 {{"position", Vec(p.x, p.height / 2, p.z)},
                                  {"rotation", Vec(0, 45, 0)},
                                  {"scale", Vec(p.width, p.height, p.width)}},
                                 look + "/Obstacle", "Board"));
    }

    Json spawnRoot = Object("SpawnPoints");
    spawnRoot["children"] = Json::array();
    for (const Patch& patch : Patches(layout)) {
        Json region = Region(patch, look, layout["fill"]);
        for (Json& point : SpawnPoints(patch, layout["spawn"], posts)) {
            region["components"][3]["_spawnPos"].push_back("Level/BoardRoot/SpawnPoints/" + point["name"].get<std::string>());
            spawnRoot["children"].push_back(std::move(point));
        }
        children.push_back(std::move(region));
    }
    children.push_back(spawnRoot);

    // The glue rises as the show scales this object's height from 0 to 1; it starts sunk just below
    // the board's top, so that the empty layer is hidden and never fights with the board's surface.
    Json glue = Object("Glue", {{"position", Vec(0, -kGlueSink, 0)}});
    Json layer = Object("Layer", {{"position", Vec(0, (kGlueHeight + kGlueSink) / 2, 0)},
                                  {"scale", Vec(w - 0.05f, kGlueHeight + kGlueSink, d - 0.05f)}});
    layer["components"] = MeshComponents("Looks/Meshes/Cube", "Looks/Glue", false);
    glue["children"] = Json::array({layer});
    children.push_back(glue);

    Json root = Object("BoardRoot");
    root["children"] = std::move(children);
    return root;
}

Json LevelScene(int level, const Json& layout, const Json& bead, const Json& bottle) {
    const std::string n = std::to_string(level);
    const std::string look = "Looks/Level" + n;
    const float w = layout["board"][0];
    const int balls = layout["balls"];

    Json items = Json::array();
    for (const char* kind : {"Left", "Right"})
        items.push_back({{"Template", std::string("Prefab/Balls/") + kind + "Ball"}, {"BallType", kind}, {"BallCount", balls}});
    Json roster = Object("BallMgr");
    roster["components"] = Json::array({{{"type", "BallMgr"}, {"_scale", 0.25}, {"_ballDataItems", items}}});

    Json manager = Object("RegionMgr");
    manager["components"] = Json::array({{{"type", "RegionMgr"},
                                          {"_regions", {"Level/BoardRoot/RegionLeft", "Level/BoardRoot/RegionRight"}},
                                          {"_colider1", "Level/BoardRoot/WallLeft"},
                                          {"_colider2", "Level/BoardRoot/WallRight"},
                                          {"_glue", "Level/BoardRoot/Glue"},
                                          {"_rotateTransform", "Level/BoardRoot"},
                                          {"_leftBottle", "Level/Bottles/LeftBottle"},
                                          {"_rightBottle", "Level/Bottles/RightBottle"},
                                          {"_bounciness", "Levels/Common/Bouncy"}}});

    Json bottles = Object("Bottles");
    bottles["children"] = Json::array();
    for (const char* side : {"Left", "Right"}) {
        Json b = bottle;
        Replace(b, "{side}", side);
        const float x = (std::string(side) == "Left" ? -1.0f : 1.0f) * (w / 2 - 0.35f);
        b["transform"] = {{"position", Vec(x, kBottleHeight, 1.4f)}};
        bottles["children"].push_back(std::move(b));
    }

    // The bead hovers a unit above the board and is drawn wider than its body, so that over a rim
    // it looks past it and by a side rim's front corner it leaves the screen: towards a rim its
    // centre stops short of the rim's inner face. Over an open end it may go as far as the layout
    // says, past the edge, which is how balls are dropped off there.
    const Json& area = layout["beadArea"];
    const float d = layout["board"][1];
    const float sideLimit = w / 2 - kBeadRimClearance;
    const float backLimit = IsOpen(layout, "back") ? area["max"][1].get<float>() : d / 2 - kBeadRimClearance;
    const float frontLimit = IsOpen(layout, "front") ? area["min"][1].get<float>() : -(d / 2 - kBeadRimClearance);
    Json corners = Object("BeadArea");
    corners["children"] =
        Json::array({Object("LeftBottom", {{"position", Vec(std::max(area["min"][0].get<float>(), -sideLimit), 1,
                                                            std::max(area["min"][1].get<float>(), frontLimit))}}),
                     Object("RightUp", {{"position", Vec(std::min(area["max"][0].get<float>(), sideLimit), 1,
                                                         std::min(area["max"][1].get<float>(), backLimit))}})});
    Json theBead = bead;
    Replace(theBead, "{level}", n);

    // The level's backdrop, below the height at which fallen balls leave, so they drop out of sight.
    Json backdrop = Object("Backdrop", {{"position", Vec(0, -2.6f, 10)}, {"scale", Vec(80, 0.1f, 80)}});
    backdrop["components"] = MeshComponents("Looks/Meshes/Cube", look + "/Background", false);

    Json root = Object("Level");
    root["children"] = Json::array({BoardRoot(layout, look), roster, manager, bottles, corners, theBead, backdrop});
    return {{"objects", Json::array({root})}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_level_scenes LAYOUTS BEAD BOTTLE OUT_DIR\n";
        return 2;
    }
    try {
        const Json layouts = ReadJson(argv[1]);
        const Json bead = ReadJson(argv[2]);
        const Json bottle = ReadJson(argv[3]);
        int level = 0;
        for (const Json& layout : layouts["levels"]) {
            ++level;
            const std::string path = std::string(argv[4]) + "/Level_" + std::to_string(level) + ".scene.json";
            std::ostringstream text;
            text << "// Level " << level << ", " << layout["title"].get<std::string>()
                 << ": made at build from art/levels/layouts.json; change the layout there.\n"
                 << LevelScene(level, layout, bead, bottle).dump(1) << "\n";
            std::ofstream out(path);
            out << text.str();
            if (!out) throw std::runtime_error("cannot write " + path);
        }
    } catch (const std::exception& e) {
        std::cerr << "make_level_scenes: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
