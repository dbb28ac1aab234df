#include "game/world/ContentTools.h"

#include "game/data/GameDataAdapter.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <string>

GLUESORT_REGISTER_COMPONENT(ContentTools, engine::Behaviour);

namespace {

// The bead's top colours of each cycle level: Left first, then Right.
constexpr std::array<std::array<const char*, 2>, ContentTools::LastLevel> kBeadColors{{
    {"#F8F132", "#A57CF4"},
    {"#FFA34C", "#FFFBF9"},
    {"#7CD670", "#F1984A"},
    {"#7CB8C3", "#FF7053"},
    {"#7BDD67", "#FF5EA8"},
    {"#FA705B", "#4BFDFB"},
}};

// A missing resource stays an empty entry; its users skip it.
template <class T>
std::shared_ptr<T> LoadOrNull(const std::string& path) {
    engine::AssetStore* store = engine::AssetStore::Current();
    return store ? store->Load<T>(path) : nullptr;
}

// The three icons of a level, in the order GetLevelSprites gives them.
std::array<std::string, 3> IconPaths(int level) {
    const std::string n = std::to_string(level);
    return {"UI/pic_" + n, "UI/" + n + "_1", "UI/" + n + "_2"};
}

// The ball materials of a level: two of each kind, Left first.
std::array<std::string, 4> MaterialPaths(int level) {
    const std::string mats = "BallMats/Level" + std::to_string(level) + "/";
    return {mats + "Left_1", mats + "Left_2", mats + "Right_1", mats + "Right_2"};
}

}  // namespace

void ContentTools::Awake() {
    _beadColorCache.clear();
    // Levels count from 1 and the colour rows from 0, so level 1 reads row 0 and level 6 reads row
    // 5.
    for (int level = FirstLevel; level <= LastLevel; ++level) {
        ColorList colors;
        for (const char* hex : kBeadColors[level - 1]) colors.push_back(engine::Color::FromHtml(hex).value());
        _beadColorCache.emplace(level, std::move(colors));
    }
}

void ContentTools::Load(std::function<void()> callBack) { StartRoutine(LoadAssets(std::move(callBack))); }

engine::Routine ContentTools::LoadAssets(std::function<void()> callBack) {
    _ballMatCache.emplace();
    _iconCaches.emplace();
    // What every level needs is known now: the pictures of its icons and ball materials are
    // decoded side by side in the background while the levels below are loaded one a frame.
    if (engine::AssetStore* store = engine::AssetStore::Current())
        for (int level = FirstLevel; level <= LastLevel; ++level) {
            for (const std::string& mat : MaterialPaths(level)) store->DecodeAhead(mat);
            for (const std::string& icon : IconPaths(level)) store->DecodeAhead(icon);
        }
    for (int level = FirstLevel;; ++level) {
        const std::array<std::string, 4> mats = MaterialPaths(level);
        std::map<BallType, MaterialList> kinds;
        kinds[BallType::Left] = {LoadOrNull<engine::Material>(mats[0]), LoadOrNull<engine::Material>(mats[1])};
        kinds[BallType::Right] = {LoadOrNull<engine::Material>(mats[2]), LoadOrNull<engine::Material>(mats[3])};
        (*_ballMatCache)[level] = std::move(kinds);

        SpriteList& icons = (*_iconCaches)[level];
        for (const std::string& icon : IconPaths(level)) icons.push_back(LoadOrNull<engine::Sprite>(icon));

        if (level + 1 > LastLevel) break;
        co_await engine::NextFrame{};
    }
    if (callBack) callBack();
}

const ContentTools::MaterialList* ContentTools::GetBallMaterials(BallType ballType) const {
    if (!_ballMatCache) return nullptr;
    // The level is asked for on each call, so the same kind can give a different list once the
    // current level changes.
    auto level = _ballMatCache->find(GameDataAdapter::GetLevel());
    if (level == _ballMatCache->end()) return nullptr;
    auto kind = level->second.find(ballType);
    return kind == level->second.end() ? nullptr : &kind->second;
}

const ContentTools::SpriteList* ContentTools::GetLevelSprites(int level) const {
    if (!_iconCaches) return nullptr;
    auto it = _iconCaches->find(level);
    return it == _iconCaches->end() ? nullptr : &it->second;
}

const ContentTools::ColorList* ContentTools::GetBeadColors(int level) const {
    auto it = _beadColorCache.find(level);
    return it == _beadColorCache.end() ? nullptr : &it->second;
}
