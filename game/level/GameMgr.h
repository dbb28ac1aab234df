#pragma once
#include "game/flow/FSMHandlerTable.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameTypes.h"
#include "game/flow/Singleton.h"
#include "game/flow/StateMachine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"

#include <memory>
#include <string>
#include <vector>

class CameraMgr;
class UIManager;

/// Runs the game from start-up to the end of each level: loads the per-level content once, loads
/// and unloads the level scenes, tests once a second whether the level is won and plays the win
/// show before the success panel.
///
/// It alone changes the game state. The others ask through GameFlow: the start panel for play, the
/// result panels for the next level start, the roster for a failure, the comfort options for a
/// restart; the board tells it when the glue is full. How each state is entered and left is below,
/// state by state.
class GameMgr : public Singleton<GameMgr>, public GameFlow {
public:
    /// The running controller, never made (GameFlow::Find gives the same one to those below it).
    using Singleton<GameMgr>::Find;

    /// Formal loads every level as a scene; Informal starts the level already present.
    enum class GameMode : int32_t { Formal = 0, Informal = 1 };

    /// The machine's current state; None until the first state has been entered.
    GameState CurGameState() const override;
    /// Changes the state, but only once the machine runs and when the state differs from the current
    /// one; once a level is won a failure is refused.
    void ChangeState(GameState gameState) override;
    /// Starts the level in play again exactly as the fail panel's retry does: the attempt is reported
    /// lost, the level panel closes and the same level starts (the stored level stays). On the fail
    /// panel it is that panel's retry. Elsewhere it does nothing and returns false.
    bool Restart() override;
    /// Anchor the success panel reads.
    engine::Transform* Bottom() const override { return _bottom.Get(); }

    /// Accumulator of the once-a-second win test.
    float CheckTime() const { return _checkTime; }
    /// How far the board has turned in the final turn, in degrees.
    float RotateAngle() const { return _rotateAngle; }
    /// The last win test succeeded / the level is over.
    bool IsWin() const { return _isWin; }
    bool IsGameOver() const { return _isGameOver; }
    /// Cycle number of the level scene now loaded; 0 before the first.
    int LastLevel() const { return _lastLevel; }
    GameMode Mode() const { return _gameMode; }
    /// Chooses the mode; it applies from the next level start.
    void SetMode(GameMode mode) { _gameMode = mode; }

    static void Reflect(engine::TypeBuilder<GameMgr>& b);
    static void FSMHandlers(FSMHandlerTable<GameMgr>& t);

protected:
    void Awake() override;
    void Start() override;

private:
    void NoneEnter();
    void GameStartEnter();
    void LevelStartEnter();
    void LevelPlayingEnter();
    void LevelPlayingUpdate();
    void FreezUpdate();
    void ShowEnter();
    void ShowUpdate();
    void RotateEnter();
    void RotateUpdate();
    void LevelWinEnter();
    void LevelFailEnter();

    void LoadLevelStart(int level);
    void LoadLevelComplete(engine::Scene& scene, engine::LoadSceneMode mode);
    void LevelStart();
    void OnGlueFull();
    static void ReportLevelFailed();
    void SetEffectsActive(bool shine, bool boom);
    void OpenPanel(const char* name);
    void ClosePanel(const char* name);

    static const bool _findsItself;

    GameMode _gameMode = GameMode::Formal;
    engine::Ref<UIManager> _uiManager;
    engine::Ref<CameraMgr> _cameraMgr;
    engine::Ref<engine::GameObject> _winEffect;
    std::vector<engine::Ref<engine::GameObject>> _shinEffects;
    engine::Ref<engine::GameObject> _boomEffect;
    engine::Ref<engine::Transform> _bottom;

    std::shared_ptr<StateMachine<GameState>> _fsm;
    bool _isWin = false;
    bool _isGameOver = false;
    int _lastLevel = 0;
    float _checkTime = 0.0f;
    float _rotateAngle = 0.0f;
    engine::Ref<engine::Transform> _targetShow;
    // Held from the level scene's load request until its loaded notification.
    engine::Connection _sceneLoaded;
    std::string _loadingScene;
};

template <>
struct EnumTraits<GameMgr::GameMode> {
    static constexpr std::array<EnumEntry<GameMgr::GameMode>, 2> Values{{
        {"Formal", GameMgr::GameMode::Formal},
        {"Informal", GameMgr::GameMode::Informal},
    }};
};
