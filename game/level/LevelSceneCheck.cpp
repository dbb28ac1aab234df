#include "game/level/LevelSceneCheck.h"

#include "game/flow/EnumTraits.h"
#include "game/play/BallMgr.h"
#include "game/play/Bead.h"
#include "game/world/Bottle.h"
#include "game/world/Region.h"
#include "game/world/RegionMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

template <class T>
T* FindIn(const std::vector<engine::GameObject*>& roots) {
    for (engine::GameObject* root : roots)
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

}  // namespace

std::vector<std::string> LevelSceneCheck::MissingParts(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> missing;
    if (BallMgr* roster = FindIn<BallMgr>(roots)) {
        if (roster->BallDataItems().empty()) missing.push_back("a ball table row");
        for (const BallDataItem& row : roster->BallDataItems())
            if (!row.Template) missing.push_back("the " + EnumName(row.BallType) + " ball template");
    } else {
        missing.push_back("BallMgr");
    }
    if (!FindIn<Bead>(roots)) missing.push_back("Bead");

    RegionMgr* regions = FindIn<RegionMgr>(roots);
    if (!regions) {
        missing.push_back("RegionMgr");
        return missing;
    }
    for (BallType kind : {BallType::Left, BallType::Right}) {
        Region* region = nullptr;
        for (const auto& r : regions->Regions())
            if (r && r->BallType() == kind) region = r.Get();
        if (!region) missing.push_back("the " + EnumName(kind) + " region");
        else if (!region->FillTemplate()) missing.push_back("the " + EnumName(kind) + " region's fill template");
    }
    if (!regions->LeftBottle()) missing.push_back("the left bottle");
    if (!regions->RightBottle()) missing.push_back("the right bottle");
    if (!regions->Glue()) missing.push_back("the glue layer");
    if (!regions->RotateTarget()) missing.push_back("the board's rotating root");
    return missing;
}

std::vector<std::string> LevelSceneCheck::MissingParts(const engine::Scene& scene) {
    return MissingParts(scene.GetRootGameObjects());
}

bool LevelSceneCheck::Report(const engine::Scene& scene) {
    std::vector<std::string> missing = MissingParts(scene);
    if (missing.empty()) return true;
    std::string list;
    for (const std::string& part : missing) list += (list.empty() ? "" : ", ") + part;
    engine::Log::Error("Level scene {} cannot start: it lacks {}", scene.Name(), list);
    return false;
}
