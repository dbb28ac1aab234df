#include "bot/SceneReader.h"

#include "game/level/GameMgr.h"
#include "game/play/Ball.h"
#include "game/play/BallMgr.h"
#include "game/play/Bead.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"
#include "game/world/Region.h"
#include "game/world/RegionMgr.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bot {

namespace {
// Returns the cached object while it is active in the hierarchy; otherwise searches again and
// caches what turns up, so a replaced manager is picked up on the next call. When nothing is found
// the result is null, and each later call repeats the search.
template <class T>
T* Live(engine::Ref<T>& cached) {
    T* t = cached.Get();
    if (t && t->GetGameObject()->ActiveInHierarchy()) return t;
    cached = engine::FindObjectOfType<T>();
    return cached.Get();
}
}  // namespace

// In the object's own space the box is aligned to the axes, so two comparisons are enough even
// when the region is turned. Height is ignored: a ball flying over the floor is covered too, and a
// caller that cares must test y itself. The edge counts as inside.
bool RegionArea::Covers(const glm::vec3& world) const {
    const engine::GameObject* go = object.Get();
    if (!go) return false;
    const glm::vec3 local = go->GetTransform()->InverseTransformPoint(world) - center;
    return std::abs(local.x) <= halfSize.x && std::abs(local.z) <= halfSize.z;
}

glm::vec3 RegionArea::WorldCenter() const {
    const engine::GameObject* go = object.Get();
    return go ? go->GetTransform()->TransformPoint(center) : glm::vec3(0.0f);
}

float Obstacle::DistanceTo(const glm::vec3& world) const {
    const engine::GameObject* go = object.Get();
    // An object that is gone counts as farthest away, so it never looks like something in the way.
    if (!go) return std::numeric_limits<float>::max();
    const engine::Transform* t = go->GetTransform();
    // The nearest point of the box, measured in the world so that scale counts.
    const glm::vec3 local = t->InverseTransformPoint(world) - center;
    // Clamping leaves a point inside the box where it is, which makes the gap zero. With half size
    // 1 and local x 3 the nearest x is 1; at a scale of 2 the gap in the world is then 4, not 2.
    const glm::vec3 nearest = center + glm::clamp(local, -halfSize, halfSize);
    const glm::vec3 gap = world - t->TransformPoint(nearest);
    return std::hypot(gap.x, gap.z);
}

GameMgr* SceneReader::Game() { return Live(_game); }
BallMgr* SceneReader::Roster() { return Live(_roster); }
Bead* SceneReader::Collector() { return Live(_bead); }
RegionMgr* SceneReader::Regions() { return Live(_regions); }

GameState SceneReader::State() {
    GameMgr* game = Game();
    return game ? game->CurGameState() : GameState::None;
}

UIBase* SceneReader::OpenPanel(std::string_view name) {
    UIManager* ui = UIManager::Instance();
    UIBase* panel = ui ? ui->GetPanelTrans(name) : nullptr;
    return panel && panel->GetGameObject()->ActiveInHierarchy() ? panel : nullptr;
}

// A null panel is accepted here and a null element in PressPoint, so OpenPanel, Child and
// PressPoint can be chained without checks in between.
engine::GameObject* SceneReader::Child(const UIBase* panel, std::string_view path) {
    if (!panel) return nullptr;
    engine::Transform* t = panel->GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
}

std::optional<glm::vec2> SceneReader::PressPoint(const engine::GameObject* element) {
    if (!element || !element->ActiveInHierarchy()) return std::nullopt;
    const auto* rect = dynamic_cast<const engine::RectTransform*>(element->GetTransform());
    if (!rect) return std::nullopt;
    const auto corners = rect->WorldCorners();
    const glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
    const engine::Canvas* canvas = element->GetComponentInParent<engine::Canvas>();
    // Only corners of a camera-space canvas are projected through its camera; for the other modes
    // they are used as screen pixels directly.
    const engine::Camera* camera =
        canvas && canvas->RenderMode() == engine::CanvasRenderMode::ScreenSpaceCamera ? canvas->WorldCamera() : nullptr;
    glm::vec2 screen = camera ? glm::vec2(camera->WorldToScreenPoint(middle)) : glm::vec2(middle);
    const glm::ivec2 size = engine::Input::ScreenSize();
    // Written as a negated "inside" test so that NaN coordinates, which fail each comparison, are
    // rejected as well.
    if (!(screen.x >= 0.0f && screen.y >= 0.0f && screen.x < size.x && screen.y < size.y)) return std::nullopt;
    // As a finger would: a whole pixel, and only where the element is what the finger touches.
    screen = glm::floor(screen) + 0.5f;
    // The test uses the same rounded point that is returned, so the press lands exactly where it
    // was checked: 212.7 has become 212.5.
    const engine::GameObject* hit = engine::UIEventSystem::ElementUnder(screen);
    if (!hit || !(hit == element || hit->GetTransform()->IsChildOf(element->GetTransform()))) return std::nullopt;
    return screen;
}

bool SceneReader::IsFree(const glm::vec2& screen) { return engine::UIEventSystem::ElementUnder(screen) == nullptr; }

std::vector<RegionArea> SceneReader::Areas() {
    std::vector<RegionArea> out;
    RegionMgr* regions = Regions();
    if (!regions) return out;
    for (const auto& handle : regions->Regions()) {
        Region* region = handle.Get();
        if (!region) continue;
        RegionArea area;
        area.kind = region->BallType();
        area.object = region->GetGameObject();
        // A region without a box collider still gets an entry, but with a zero box that covers
        // nothing beyond the line through its object's origin.
        if (const auto* box = region->GetComponent<engine::BoxCollider>()) {
            area.center = box->Center();
            area.halfSize = box->Size() * 0.5f;
        }
        out.push_back(area);
    }
    return out;
}

std::vector<Obstacle> SceneReader::Obstacles(float floor) {
    std::vector<Obstacle> out;
    RegionMgr* regions = Regions();
    engine::Transform* board = regions ? regions->RotateTarget() : nullptr;
    if (!board) return out;
    const int layer = engine::LayerMask::NameToLayer("Board");
    for (const engine::BoxCollider* box : board->GetGameObject()->GetComponentsInChildren<engine::BoxCollider>(false)) {
        if (box->GetGameObject()->Layer() != layer) continue;
        const engine::Transform* t = box->GetTransform();
        // The floor itself lies below: only what rises above it stands in the way.
        float top = -std::numeric_limits<float>::max();
        // The three bits of the index pick the sign on each axis: 5, binary 101, gives +x, -y, +z.
        // All eight corners are tried because on a tilted box any of them can be the highest.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 h = box->Size() * 0.5f;
            const glm::vec3 c(corner & 1 ? h.x : -h.x, corner & 2 ? h.y : -h.y, corner & 4 ? h.z : -h.z);
            top = std::max(top, t->TransformPoint(box->Center() + c).y);
        }
        // The margin drops boxes level with the floor: for a floor at 1.0, a top of 1.04 is
        // skipped and one of 1.2 is kept.
        if (top <= floor + 0.05f) continue;
        out.push_back({box->GetGameObject(), box->Center(), box->Size() * 0.5f});
    }
    return out;
}

std::vector<KindCount> SceneReader::Counts(const std::vector<RegionArea>& areas) {
    std::vector<KindCount> out;
    BallMgr* roster = Roster();
    if (!roster) return out;
    // Rows come from the level's table before any ball is looked at, so a kind with no balls left
    // still appears, with zeros. Balls of a kind outside the table are not counted.
    for (const BallDataItem& row : roster->BallDataItems()) {
        KindCount c;
        c.kind = row.BallType;
        c.nominal = row.BallCount;
        out.push_back(c);
    }
    for (const auto& handle : roster->Balls()) {
        const Ball* ball = handle.Get();
        if (!ball || !ball->GetGameObject()->ActiveInHierarchy()) continue;
        for (KindCount& c : out) {
            if (c.kind != ball->BallType()) continue;
            // Counted ahead of the resting test, so balls in flight or held by the bead are in
            // play without being on the region.
            ++c.inPlay;
            const RegionArea* area = AreaOf(areas, c.kind);
            // Covers ignores height, so the limit on y below supplies it: with the floor's middle
            // at 0.2, a ball at 0.6 passes and one at 0.8 does not.
            const glm::vec3 p = ball->GetTransform()->Position();
            // Resting on the floor, not flying over it or held in the bead above it.
            if (area && !ball->IsFly() && !ball->IsSet() && p.y < area->WorldCenter().y + 0.5f && area->Covers(p)) ++c.onRegion;
        }
    }
    return out;
}

// The first match wins. The pointer leads into the caller's vector, so it holds only as long as
// that vector lives and is not changed.
const RegionArea* AreaOf(const std::vector<RegionArea>& areas, BallType kind) {
    for (const RegionArea& a : areas)
        if (a.kind == kind) return &a;
    return nullptr;
}

}  // namespace bot
