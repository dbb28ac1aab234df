#include "app/LevelContentCheck.h"

#include "game/flow/EnumTraits.h"
#include "game/level/LevelSceneCheck.h"
#include "game/play/Ball.h"
#include "game/play/BallMgr.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <charconv>

namespace {

constexpr std::string_view kLevelPrefix = "Level_";

// The number after "Level_", or 0 when the name is not a level scene's.
int LevelNumber(const std::string& sceneName) {
    if (sceneName.rfind(kLevelPrefix, 0) != 0) return 0;
    int n = 0;
    const char* first = sceneName.data() + kLevelPrefix.size();
    const char* last = sceneName.data() + sceneName.size();
    auto [end, error] = std::from_chars(first, last, n);
    return error == std::errc() && end == last && n > 0 ? n : 0;
}

BallMgr* FindRoster(const std::vector<engine::GameObject*>& roots) {
    for (engine::GameObject* root : roots)
        if (BallMgr* roster = root->GetComponentInChildren<BallMgr>(true)) return roster;
    return nullptr;
}

}  // namespace

void CheckLevelContent(engine::AssetStore& store, const std::string& sceneName,
                       const std::vector<std::unique_ptr<engine::GameObject>>& roots) {
    const int level = LevelNumber(sceneName);
    if (level == 0) return;
    std::vector<engine::GameObject*> raw;
    for (const auto& root : roots) raw.push_back(root.get());

    std::vector<std::string> missing = LevelSceneCheck::MissingParts(raw);
    if (BallMgr* roster = FindRoster(raw)) {
        for (const BallDataItem& row : roster->BallDataItems()) {
            const Ball* ball = row.Template && row.Template->Root() ? row.Template->Root()->GetComponent<Ball>() : nullptr;
            if (row.Template && !ball)
                engine::Log::Error("Scene {}: the {} row's template carries no Ball", sceneName, EnumName(row.BallType));
            else if (ball && ball->BallType() != row.BallType)
                engine::Log::Error("Scene {}: the {} row's template is a {} ball", sceneName, EnumName(row.BallType),
                                   EnumName(ball->BallType()));
            if (row.BallCount < 1)
                engine::Log::Error("Scene {}: the {} row asks for {} balls", sceneName, EnumName(row.BallType), row.BallCount);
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
