#pragma once
// One level of the game played headless from the first scene, as a player meets it: the flow
// controller loads the level, a press starts it, and a hand that puts every ball on its own
// region wins it, so the win show with its glue and turning board can be measured and pictured.
#include "game/flow/GameTypes.h"

#include "engine/assets/AssetStore.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/GLContext.h"
#include "engine/render/Pixels.h"

#include <filesystem>
#include <memory>

namespace engine {
class RenderSystem;
class RenderTarget;
class UIRenderer;
}  // namespace engine

class LevelSession {
public:
    /// The game on a width x height screen with the stored level at `level`; nothing run yet.
    LevelSession(int level, int width, int height);
    ~LevelSession();

    bool Valid() const { return _renderer != nullptr; }
    engine::HeadlessHost& Host() { return *_host; }
    GameState State() const;

    /// Runs frames until the state is reached or the seconds have passed; true when reached.
    bool RunUntil(GameState state, double seconds);
    /// Until the level's balls are spawned and its start panel is up.
    bool Load();
    /// A press and a release in the middle of the screen: the start panel starts the level.
    bool Play();
    /// The finger goes down and drags the bead over the Right region, where the Left balls start:
    /// the bead collects, its suction streams on, while the finger stays down.
    void HoldOverTheBalls();
    /// Puts every ball over its own region; the next win test finds the level won.
    void CarryEveryBallHome();
    /// Until the bottles have slid in and wait for the finger.
    bool WinUntilPouring();
    /// The finger goes down and stays; the bottles pour while it is held.
    void HoldFinger();

    /// Runs one frame and draws it; the frame's CPU time and draw calls (scene and interface).
    struct Frame {
        double cpuMs = 0.0;
        int drawCalls = 0;
    };
    Frame DrawFrame();
    /// The last frame drawn again, as a picture.
    engine::Pixels Capture();

private:
    std::unique_ptr<engine::GLContext> _gl;  // made first, so it outlives the renderer
    engine::AssetStore _store;
    std::filesystem::path _dataDir;
    std::unique_ptr<engine::HeadlessHost> _host;
    engine::RenderSystem* _renderer = nullptr;
    engine::UIRenderer* _ui = nullptr;
    std::unique_ptr<engine::RenderTarget> _target;
};
