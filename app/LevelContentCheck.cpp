#include "app/LevelContentCheck.h"

#include "game/flow/EnumTraits.h"
#include "game/level/LevelSceneCheck.h"
#include "game/play/Ball.h"
#include "game/play/BallMgr.h"
#include "game/play/Bead.h"
#include "game/ui/AtlasManager.h"
#include "game/world/Region.h"
#include "game/world/RegionMgr.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kLevelPrefix = "Level_";
constexpr int kCycleLevels = 6;

// The number after "Level_", or 0 when the name is not a level scene's.
int LevelNumber(const std::string& sceneName) {
    if (sceneName.rfind(kLevelPrefix, 0) != 0) return 0;
    int n = 0;
    const char* first = sceneName.data() + kLevelPrefix.size();
    const char* last = sceneName.data() + sceneName.size();
    auto [end, error] = std::from_chars(first, last, n);
    // The whole rest of the name must be a positive number: "Level_3" gives 3, while "Level_3b",
    // "Level_0", "Level_-1", a bare "Level_" and a number too big for int all give 0.
    return error == std::errc() && end == last && n > 0 ? n : 0;
}

template <class T>
T* FindIn(const std::vector<engine::GameObject*>& roots) {
    for (engine::GameObject* root : roots)
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

// The fill's batches come this far apart at most; the levels pause 0.1 s.
constexpr float kMaxFillPause = 10.0f;

}  // namespace

void CheckLevelContent(engine::AssetStore& store, const std::string& sceneName,
                       const std::vector<std::unique_ptr<engine::GameObject>>& roots) {
    const int level = LevelNumber(sceneName);
    if (level == 0) return;
    std::vector<engine::GameObject*> raw;
    for (const auto& root : roots) raw.push_back(root.get());

    std::vector<std::string> missing = LevelSceneCheck::MissingParts(raw);
    if (BallMgr* roster = FindIn<BallMgr>(raw)) {
        for (const BallDataItem& row : roster->BallDataItems()) {
            const Ball* ball = row.Template && row.Template->Root() ? row.Template->Root()->GetComponent<Ball>() : nullptr;
            if (row.Template && !ball)
                engine::Log::Error("Scene {}: the {} row's template carries no Ball", sceneName, EnumName(row.BallType));
            else if (ball && ball->BallType() != row.BallType)
                engine::Log::Error("Scene {}: the {} row's template is a {} ball", sceneName, EnumName(row.BallType),
                                   EnumName(ball->BallType()));
            if (row.BallCount < 1)
                engine::Log::Error("Scene {}: the {} row asks for {} balls", sceneName, EnumName(row.BallType), row.BallCount);
            else if (row.BallCount > BallMgr::MaxBallCount)
                engine::Log::Error(
                    "Scene {}: BallMgr._ballDataItems: the {} row's BallCount {} is more than the {} a level can hold",
                    sceneName, EnumName(row.BallType), row.BallCount, BallMgr::MaxBallCount);
        }
        // A kind without a row is never spawned, so its share can never be counted; one listed
        // twice is spawned once.
        for (BallType kind : {BallType::Left, BallType::Right}) {
            const auto& rows = roster->BallDataItems();
            const auto n =
                std::count_if(rows.begin(), rows.end(), [kind](const BallDataItem& r) { return r.BallType == kind; });
            if (n == 0)
                engine::Log::Error("Scene {}: BallMgr._ballDataItems has no row for the {} kind", sceneName, EnumName(kind));
            else if (n > 1)
                engine::Log::Error("Scene {}: BallMgr._ballDataItems lists the {} kind {} times", sceneName, EnumName(kind), n);
        }
        if (!(roster->Scale() > 0.0f && roster->Scale() <= BallMgr::MaxScale))
            engine::Log::Error("Scene {}: BallMgr._scale {} is not above 0 and at most {}", sceneName, roster->Scale(),
                               BallMgr::MaxScale);
    }
    if (const Bead* bead = FindIn<Bead>(raw); bead && !(bead->MoveSpeed() > 0.0f && bead->MoveSpeed() <= Bead::MaxMoveSpeed))
        engine::Log::Error("Scene {}: Bead._moveSpeed {} is not above 0 and at most {}", sceneName, bead->MoveSpeed(),
                           Bead::MaxMoveSpeed);
    if (const RegionMgr* regions = FindIn<RegionMgr>(raw)) {
        for (const auto& ref : regions->Regions()) {
            const Region* region = ref.Get();
            if (!region) continue;
            const std::string kind = EnumName(region->BallType());
            if (region->SpawnPos().empty())
                engine::Log::Error(
                    "Scene {}: the {} Region._spawnPos has no spawn points; the other kind's balls would spawn on "
                    "their own region",
                    sceneName, kind);
            if (region->Count() < 0 || region->Count() > Region::MaxFillCount)
                engine::Log::Error("Scene {}: the {} Region._count {} is not a fill a level can hold (0 to {})", sceneName,
                                   kind, region->Count(), Region::MaxFillCount);
            if (!(region->PerTime() >= 0.0f && region->PerTime() <= kMaxFillPause))
                engine::Log::Error("Scene {}: the {} Region._perTime {} is not a pause of 0 to {} seconds", sceneName, kind,
                                   region->PerTime(), kMaxFillPause);
        }
    }
    const std::string n = std::to_string(level);
    for (const std::string& path :
         {"BallMats/Level" + n + "/Left_1", "BallMats/Level" + n + "/Left_2", "BallMats/Level" + n + "/Right_1",
          "BallMats/Level" + n + "/Right_2", "UI/pic_" + n, "UI/" + n + "_1", "UI/" + n + "_2"})
        if (!store.Find(path)) missing.push_back("the content " + path);
    if (missing.empty()) return;
    std::string list;
    for (const std::string& part : missing) list += (list.empty() ? "" : ", ") + part;
    engine::Log::Error("Scene {}: lacks {}", sceneName, list);
}

void CheckGameStore(engine::AssetStore& store) {
    // The game cycles through these whatever the player's level; one missing stops the game there.
    // A store without any level scene (a sample's, a test's) is not a game's store.
    bool levels = false;
    for (const engine::AssetFile* f : store.FilesOfKind(engine::AssetFileKind::Scene)) {
        const size_t slash = f->path.rfind('/');
        levels = levels || LevelNumber(slash == std::string::npos ? f->path : f->path.substr(slash + 1)) > 0;
    }
    for (int level = 1; levels && level <= kCycleLevels; ++level) {
        const std::string name = std::string(kLevelPrefix) + std::to_string(level);
        if (!store.FindScene(name))
            engine::Log::Error("the asset store has no scene {}: the game cannot start that level", name);
    }
    // The atlas descriptions are plain texts to the store; only the atlas manager reads their lines.
    engine::AssetStore* previous = engine::AssetStore::Current();
    engine::AssetStore::SetCurrent(&store);
    AtlasManager::LoadAllSprite();
    AtlasManager::Clear();
    engine::AssetStore::SetCurrent(previous);
}
