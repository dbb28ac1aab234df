#pragma once
#include "game/flow/GameTypes.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {
class Material;
class Template;
}  // namespace engine

/// The target region of one kind of ball: it gives the spawn points of the balls of the other
/// kind, fills itself with decorative objects after a win, and tells which of them rest on a region.
class Region : public engine::Behaviour {
public:
    /// The most fill objects a fill may ask for; the default fill asks for 400.
    static constexpr int MaxFillCount = 2000;

    /// The kind this region collects.
    ::BallType BallType() const { return _ballType; }
    /// A random spawn point: within 0.1 of one of the spawn markers horizontally, 0.5 above it.
    glm::vec3 GetPos() const;
    /// Starts the fill routine with the region's own count.
    void FillRegion();
    /// The fill routine: batches of fill objects dropped over the region until totalCount is reached.
    engine::Routine SpawnObjs(int totalCount);
    /// The fill objects that rest on a region (of either kind): a short ray down hits it.
    std::vector<engine::GameObject*> GetFillObjects() const;
    /// One of the two materials of this kind for the current level, or null before the content is loaded.
    std::shared_ptr<engine::Material> GetRandomMat() const;

    /// The fill object cloned by the fill, or null.
    const std::shared_ptr<engine::Template>& FillTemplate() const { return _template; }
    /// Fill objects asked for by a fill; fill objects per batch; pause between batches.
    int Count() const { return _count; }
    int PerCount() const { return _perCount; }
    float PerTime() const { return _perTime; }
    /// The markers above which balls of the other kind spawn.
    const std::vector<engine::Ref<engine::Transform>>& SpawnPos() const { return _spawnPos; }
    /// The drop points (the region's direct children) and the fill objects alive.
    const std::vector<engine::Ref<engine::Transform>>& PointList() const { return _pointList; }
    const std::vector<engine::Ref<engine::GameObject>>& Balls() const { return _balls; }

    static void Reflect(engine::TypeBuilder<Region>& b);

    /// Where the fill objects go, looked up at each drop: the level's roster, which stands above the
    /// board and installs the lookup. Without one they stay at the scene's root.
    using FillHolderLookup = engine::Transform* (*)();
    static bool SetFillHolderLookup(FillHolderLookup lookup) {
        _fillHolder = lookup;
        return true;
    }

protected:
    void Awake() override;

private:
    inline static FillHolderLookup _fillHolder = nullptr;

    ::BallType _ballType = ::BallType::Left;
    std::vector<engine::Ref<engine::Transform>> _spawnPos;
    int _perCount = 15;
    float _perTime = 0.1f;
    std::shared_ptr<engine::Template> _template;
    int _count = 400;
    std::vector<engine::Ref<engine::Transform>> _pointList;
    std::vector<engine::Ref<engine::GameObject>> _balls;
};
