#pragma once
#include "game/flow/GameTypes.h"
#include "game/flow/Singleton.h"

#include "engine/core/Color.h"
#include "engine/core/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Material;
class Sprite;
}  // namespace engine

/// The catalogue of per-level content: the ball materials and level pictures of all six levels,
/// loaded once at game start one level per frame, and the bead colours of each level.
class ContentTools : public Singleton<ContentTools> {
public:
    using MaterialList = std::vector<std::shared_ptr<engine::Material>>;
    using SpriteList = std::vector<std::shared_ptr<engine::Sprite>>;
    using ColorList = std::vector<engine::Color>;

    static constexpr int FirstLevel = 1;
    static constexpr int LastLevel = 6;

    /// Starts the loading routine on this component.
    void Load(std::function<void()> callBack);
    /// The loading routine: one level per frame, then callBack (when given) right after the last.
    engine::Routine LoadAssets(std::function<void()> callBack);

    /// The two materials of the kind for the current cycle level; null when that level or kind has none.
    const MaterialList* GetBallMaterials(BallType ballType) const;
    /// The three pictures of a level (level picture, Left picture, Right picture); null when absent.
    const SpriteList* GetLevelSprites(int level) const;
    /// The two bead colours of a level (Left, Right); null when absent.
    const ColorList* GetBeadColors(int level) const;

protected:
    void Awake() override;

private:
    std::optional<std::map<int, std::map<BallType, MaterialList>>> _ballMatCache;
    std::optional<std::map<int, SpriteList>> _iconCaches;
    std::map<int, ColorList> _beadColorCache;
};
