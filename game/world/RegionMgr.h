#pragma once
#include "game/flow/GameTypes.h"
#include "game/flow/Singleton.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class Bottle;
class Region;
namespace engine {
class PhysicMaterial;
}  // namespace engine

/// The level's target regions and the glue-pouring step of the win show: where balls spawn, the
/// fill of the regions, the bottles' slide-in and pouring, and freezing what rests on the regions
/// onto the board.
class RegionMgr : public Singleton<RegionMgr> {
public:
    /// Rate at which held frames raise the glue (per frame, times the time scale).
    static constexpr float FreezStep = 0.0035f;
    /// How far to the side the bottles start their slide-in, and how long it takes.
    static constexpr float BottleOffset = 2.0f;
    static constexpr float BottleFadeTime = 0.5f;
    /// Degrees per second the pouring step turns the board once StartRotate has been called (the
    /// show's own turn afterwards is the controller's and faster).
    static constexpr float PourRotateSpeed = 100.0f;

    /// A spawn point for a ball of the kind: above the region of the other kind.
    glm::vec3 GetPos(BallType ballType) const;
    /// Starts every region's fill and flattens the two board colliders and makes them bouncy.
    void FillRegions();
    /// Places both bottles off to the sides and shows them.
    void ShowBottle();
    /// Slides both bottles back to where they stood; callAction runs when the right one arrives.
    void BottleFadeIn(std::function<void()> callAction);
    /// The pouring step, once a frame while the state is Freez; glueFull runs in each step that
    /// ends with the glue full (the controller decides what follows).
    void FreezUpdate(const std::function<void()>& glueFull);
    /// The pour is over: the fill objects freeze onto the board, the bottles go, the pour falls silent.
    void EndPour();
    /// Glue local scale (1, size, 1).
    void SetGlueSize(float size);
    /// Tips both bottles over (false) or back upright (true).
    void SetBottleState(bool isReset);
    /// Starts or ends the pour's loop, once per change.
    void SetPourSound(bool on);
    /// Freezes the fill objects resting on a region onto the board.
    void Freez();
    /// Deactivates both bottles.
    void HideBottle();
    /// Lets the pouring step turn the board as well.
    void StartRotate() { _isRotate = true; }
    /// The board's root that the show moves and turns.
    engine::Transform* RotateTarget() const { return _rotateTransform.Get(); }

    /// The glue level (may pass 1 in its last step) and the pouring flags.
    float FreezScale() const { return _freezScale; }
    bool IsFreez() const { return _isFreez; }
    bool IsFreezUpdate() const { return _isFreezUpdate; }
    /// The region of a kind, or null.
    Region* GetRegion(BallType ballType) const;
    const std::vector<engine::Ref<Region>>& Regions() const { return _regions; }
    Bottle* LeftBottle() const;
    Bottle* RightBottle() const;
    engine::Transform* Glue() const { return _glue.Get(); }

    static void Reflect(engine::TypeBuilder<RegionMgr>& b);

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<Region>> _regions;
    engine::Ref<engine::Transform> _colider1;
    engine::Ref<engine::Transform> _colider2;
    engine::Ref<engine::Transform> _glue;
    engine::Ref<engine::Transform> _rotateTransform;
    engine::Ref<Bottle> _leftBottle;
    engine::Ref<Bottle> _rightBottle;
    std::shared_ptr<engine::PhysicMaterial> _bounciness;

    std::map<BallType, engine::Ref<Region>> _cache;
    bool _isFreez = false;
    bool _isFreezUpdate = false;
    bool _pourSounding = false;
    bool _isRotate = false;
    float _freezScale = 0.0f;
    glm::vec3 _originLeftBottlePos{0.0f};
    glm::vec3 _originRightBottlePos{0.0f};
};
