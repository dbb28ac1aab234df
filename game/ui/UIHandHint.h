#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/flow/GameTypes.h"

#include <glm/vec2.hpp>

#include <string>

class Bead;
namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

/// The first hint: a hand that presses on a group of balls of the kind the bead collects, drags
/// them to their patch and lifts, with one line that says so. It shows on the first level a player
/// plays until their first catch, which is then stored; on a later level it comes back once, when
/// a stretch of play passes without a catch. With reduced motion the hand stands still on the balls
/// with an arrow to the patch. It only draws: it takes no pointer event and touches no body.
class UIHandHint : public engine::Behaviour {
public:
    /// Stored as 1 once the player has caught a ball with the hint up.
    inline static const std::string KeySeen = "HintDragSeen";
    /// Seconds of play without a catch after which a later level shows the hint.
    static constexpr float IdleSeconds = 8.0f;
    /// One press, drag and lift of the hand.
    static constexpr float LoopSeconds = 2.6f;
    static constexpr float FadeSeconds = 0.25f;

    /// Whether the hint is up (it may still be fading in).
    bool Showing() const { return _showing; }
    /// Its opacity now.
    float Alpha() const;
    /// Seconds of this level's play since the last catch (or since the level began).
    float Idle() const { return _idle; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Path {
        glm::vec2 from{0.0f}, to{0.0f};  // in the hint's own rectangle
    };
    static bool Seen();
    bool FindPath(const Bead& bead, Path& out) const;
    void NewLevel();
    void Show(bool on);
    void Animate(float dt);
    void PlaceStill();
    void SetLabel(BallType kind);

    engine::Ref<engine::CanvasGroup> _group;
    engine::Ref<engine::Text> _label;
    engine::Ref<engine::RectTransform> _arrow;
    engine::Ref<Bead> _bead;  // the bead of the level the counts below belong to
    int _catches = 0;
    float _idle = 0.0f;
    bool _showing = false;
    bool _shownThisLevel = false;
    float _loop = 0.0f;
    Path _path;
    BallType _kind = BallType::Left;
    bool _still = false;
};
