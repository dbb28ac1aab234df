#include "game/world/Region.h"

#include "engine/core/TypeRegistry.h"

#include "game/resources/AutoDestroy.h"
#include "game/world/ContentTools.h"

#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <glm/trigonometric.hpp>

#include <algorithm>

GLUESORT_REGISTER_COMPONENT(Region, engine::Behaviour);

namespace {
constexpr int kPerCount = 60;
constexpr float kFillScale = 0.08f;
constexpr float kDropSpread = 0.05f;
constexpr float kSpawnSpread = 0.1f;
constexpr float kSpawnHeight = 0.5f;
constexpr float kRestProbe = 0.5f;
}  // namespace

void Region::Reflect(engine::TypeBuilder<Region>& b) {
    b.Field("_ballType", &Region::_ballType)
        .Field("_spawnPos", &Region::_spawnPos)
        .Field("_perCount", &Region::_perCount)
        .Field("_perTime", &Region::_perTime)
        .Field("_template", &Region::_template)
        .Field("_count", &Region::_count);
}

void Region::Awake() {
    _pointList.clear();
    engine::Transform* self = GetTransform();
    for (int i = 0; i < self->ChildCount(); ++i) {
        engine::Transform* child = self->GetChild(i);
        // The drop points are markers only.
        if (auto* renderer = child->GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
        _pointList.emplace_back(child);
    }
    // Whatever value _perCount held before waking is replaced, so a batch has 60 objects.
    _perCount = kPerCount;
    _balls.clear();
}

glm::vec3 Region::GetPos() const {
    engine::Random& rng = engine::Random::Shared();
    glm::vec2 c = rng.InsideUnitCircle() * kSpawnSpread;
    // A level without spawn markers spawns on the region itself rather than reading past the list.
    glm::vec3 p = GetTransform()->Position();
    if (!_spawnPos.empty())
        if (engine::Transform* marker = _spawnPos[rng.Range(0, static_cast<int>(_spawnPos.size()))].Get())
            p = marker->Position();
    // The random disc lies flat: its x and y become offsets along world x and z.
    return p + glm::vec3(c.x, kSpawnHeight, c.y);
}

void Region::FillRegion() { StartRoutine(SpawnObjs(_count)); }

engine::Routine Region::SpawnObjs(int totalCount) {
    // An empty batch never reaches the count, and a count past what a level holds grows without end.
    if (_perCount < 1 || totalCount > MaxFillCount) {
        engine::Log::Error(
            "Region {}: a fill of {} objects in batches of {} cannot end (at most {}, at least 1 a batch); "
            "the region stays empty",
            Name(), totalCount, _perCount, MaxFillCount);
        co_return;
    }
    if (totalCount > 0 && (!_template || _pointList.empty())) {
        engine::Log::Error("Region {}: no fill template or no drop points; the region stays empty", Name());
        co_return;
    }
    engine::Random& rng = engine::Random::Shared();
    int spawned = 0;
    while (spawned < totalCount) {
        for (int i = 0; i < _perCount; ++i) {
            engine::Transform* point = _pointList[rng.Range(0, static_cast<int>(_pointList.size()))].Get();
            glm::vec3 q = point ? point->Position() : GetTransform()->Position();
            float a = glm::radians(rng.Range(-90.0f, 90.0f));

            engine::GameObject* obj = engine::Instantiate(*_template);
            engine::Transform* t = obj->GetTransform();
            t->SetLocalScale(glm::vec3(kFillScale));
            t->SetPosition(q + kDropSpread * glm::vec3(std::sin(a), 0.0f, std::cos(a)));
            if (auto* renderer = obj->GetComponent<engine::MeshRenderer>())
                if (auto mat = GetRandomMat()) renderer->SetSharedMaterial(std::move(mat));
            if (engine::Transform* holder = _fillHolder ? _fillHolder() : nullptr) t->SetParent(holder, true);
            // The fill is decoration: each piece is held still once it has come to rest, so that a
            // few still rolling do not keep the whole pile awake through the pour.
            if (auto* body = obj->GetComponent<engine::Rigidbody>()) body->SetSettles(true);

            engine::Ref<Region> self(this);
            engine::Ref<engine::GameObject> ref(obj);
            if (auto* watcher = obj->GetComponent<AutoDestroy>())
                watcher->Initi([self, ref] {
                    if (Region* r = self.Get()) std::erase(r->_balls, ref);
                });
            _balls.push_back(ref);
            ++spawned;
        }
        co_await engine::WaitForSeconds{_perTime};
    }
}

std::vector<engine::GameObject*> Region::GetFillObjects() const {
    std::vector<engine::GameObject*> result;
    const uint32_t mask = engine::LayerMask::GetMask({"Region"});
    for (const auto& ref : _balls) {
        engine::GameObject* obj = ref.Get();
        if (!obj) continue;
        // The ray reaches 0.5 down from the object's position, so clones lying higher on a pile
        // are left out. The mask keeps colliders on other layers from blocking it.
        auto hit = engine::Physics::Raycast(obj->GetTransform()->Position(), {0.0f, -1.0f, 0.0f}, kRestProbe, mask);
        if (hit && hit->gameObject && hit->gameObject->GetComponent<Region>()) result.push_back(obj);
    }
    return result;
}

std::shared_ptr<engine::Material> Region::GetRandomMat() const {
    ContentTools* content = ContentTools::Find();
    const ContentTools::MaterialList* mats = content ? content->GetBallMaterials(_ballType) : nullptr;
    if (!mats || mats->empty()) return nullptr;
    return (*mats)[engine::Random::Shared().Range(0, static_cast<int>(mats->size()))];
}
