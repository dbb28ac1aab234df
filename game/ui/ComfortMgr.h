#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class CanvasGroup;
class GameObject;
class Sprite;
}  // namespace engine

/// The player's comfort options at work beside the flow controller: the R key and the restart
/// button, texts and buttons drawn larger, the pour tip's words, the frame cap handed to the host,
/// and with reduced motion a curtain that fades over the board's flight and turn in the win show,
/// holding a still picture of the glued board.
class ComfortMgr : public engine::Behaviour {
public:
    /// The comfort manager on the controller's object, made when there is none.
    static ComfortMgr* AttachTo(engine::GameObject* go);

    /// Asks the flow controller to start the level in play again as the fail panel's retry does;
    /// false when no game runs or there is nothing to retry (see GameFlow::Restart).
    static bool Restart();

    /// The options as a panel shows them, below root: texts and buttons at the size asked for, and
    /// the pour tip saying tap when tap-to-pour is on.
    static void ApplyToPanel(engine::GameObject* root);
    /// The same for every loaded panel.
    static void ApplyToPanels();

    /// Seconds the curtain takes to come and to go.
    static constexpr float CurtainFadeSeconds = 0.3f;
    /// The curtain's opacity now (0 when there is none).
    float CurtainAlpha() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static engine::Color BackdropColor();
    /// The main camera's view now, as a sprite (null where nothing is drawn).
    static std::shared_ptr<engine::Sprite> StillOfTheBoard();
    static void DressCurtain(engine::GameObject* curtain);
    void UpdateCurtain();
    engine::CanvasGroup* Curtain();

    int _openCall = 0;
    engine::Ref<engine::GameObject> _curtain;
};
