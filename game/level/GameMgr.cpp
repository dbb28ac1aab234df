#include "game/level/GameMgr.h"

#include "engine/core/TypeRegistry.h"

#include "game/data/GameDataAdapter.h"
#include "game/data/GameSounds.h"
#include "game/data/VibrationManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameEvents.h"
#include "game/level/LevelSceneCheck.h"
#include "game/play/BallMgr.h"
#include "game/play/Bead.h"
#include "game/publisher/LarkspinSDK.h"
#include "game/publisher/analytics/AnalyticsManager.h"
#include "game/ui/ComfortMgr.h"
#include "game/ui/UIConfig.h"
#include "game/ui/UIManager.h"
#include "game/world/CameraMgr.h"
#include "game/world/ContentTools.h"
#include "game/world/RegionMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

#include <string>

GLUESORT_REGISTER_ENUM(GameMgr::GameMode, EnumTableEntries<GameMgr::GameMode>());
GLUESORT_REGISTER_COMPONENT(GameMgr, engine::Behaviour);
GLUESORT_REGISTER_FSM_HANDLERS(GameMgr, Singleton<GameMgr>);

namespace {
// The publisher's kit hears each level's start and end under the real level number; a run
// without the kit (it is set up by a start-up hook) reports nothing.
Larkspin::VantaSDK::Analytics::ILevel* LevelAnalytics() {
    auto* analytics = Larkspin::VantaSDK::LarkspinSDK::Analytics();
    return analytics ? &analytics->GetLevel(GameDataAdapter::RealLevel()) : nullptr;
}

constexpr float kWinTestPeriod = 1.0f;
constexpr float kRotateSpeed = 200.0f;  // degrees per second
constexpr float kFullTurn = 360.0f;
constexpr float kArrivedSqrDistance = 0.01f;
constexpr int kWinVibrationMs = 1000;
// Where the bead waits at each level start, over the middle of the board.
const glm::vec3 kBeadStartPosition{0.0f, 1.0f, 0.0f};

// The show's timeline, in seconds of game time. After the win the balls on their regions stop and
// the regions fill; later the bead goes and the bottles slide in.
constexpr float kShowStillDelay = 0.5f;
constexpr float kShowBottlesDelay = 2.0f;
// As the board turns the camera pulls back this far, over this long.
constexpr float kPullBackDistance = 1.5f;
constexpr float kPullBackSeconds = 0.5f;
// After the turn the success panel waits, then the win effect plays for a while.
constexpr float kSuccessPanelDelay = 1.0f;
constexpr float kWinEffectSeconds = 3.0f;

std::string LevelSceneName(int level) { return "Level_" + std::to_string(level); }
}  // namespace

// Whoever asks the flow finds this class's singleton, without making one.
const bool GameMgr::_findsItself = GameFlow::SetFinder([]() -> GameFlow* { return GameMgr::Find(); });

void GameMgr::Reflect(engine::TypeBuilder<GameMgr>& b) {
    b.Field("_gameMode", &GameMgr::_gameMode)
        .Field("_uiManager", &GameMgr::_uiManager)
        .Field("_cameraMgr", &GameMgr::_cameraMgr)
        .Field("_winEffect", &GameMgr::_winEffect)
        .Field("_shinEffects", &GameMgr::_shinEffects)
        .Field("_boomEffect", &GameMgr::_boomEffect)
        .Field("_bottom", &GameMgr::_bottom);
}

void GameMgr::FSMHandlers(FSMHandlerTable<GameMgr>& t) {
    using A = FSMActionName;
    t.Method("NoneEnter", &GameMgr::NoneEnter, FSMAttribute("None", A::Enter))
        .Method("GameStartEnter", &GameMgr::GameStartEnter, FSMAttribute("GameStart", A::Enter))
        .Method("LevelStartEnter", &GameMgr::LevelStartEnter, FSMAttribute("LevelStart", A::Enter))
        .Method("LevelPlayingEnter", &GameMgr::LevelPlayingEnter, FSMAttribute("LevelPlaying", A::Enter))
        .Method("LevelPlayingUpdate", &GameMgr::LevelPlayingUpdate, FSMAttribute("LevelPlaying", A::Update))
        .Method("FreezUpdate", &GameMgr::FreezUpdate, FSMAttribute("Freez", A::Update))
        .Method("ShowEnter", &GameMgr::ShowEnter, FSMAttribute("Show", A::Enter))
        .Method("ShowUpdate", &GameMgr::ShowUpdate, FSMAttribute("Show", A::Update))
        .Method("RotateEnter", &GameMgr::RotateEnter, FSMAttribute("Rotate", A::Enter))
        .Method("RotateUpdate", &GameMgr::RotateUpdate, FSMAttribute("Rotate", A::Update))
        .Method("LevelWinEnter", &GameMgr::LevelWinEnter, FSMAttribute("LevelWin", A::Enter))
        .Method("LevelFailEnter", &GameMgr::LevelFailEnter, FSMAttribute("LevelFail", A::Enter));
}

// ---- lifecycle ------------------------------------------------------------------------------

void GameMgr::Awake() {
    GameDataAdapter::Load();
    if (UIManager* ui = _uiManager.Get()) ui->OnInit();
    else engine::Log::Warning("GameMgr: the scene gives no panel manager; no panel will open");
    if (engine::GameObject* win = _winEffect.Get()) win->SetActive(false);
    SetEffectsActive(false, false);
    ComfortMgr::AttachTo(GetGameObject());
}

void GameMgr::Start() {
    _fsm = StateMachine<GameState>::Initialize(this);
    _fsm->ChangeState(GameState::GameStart);
}

GameState GameMgr::CurGameState() const { return _fsm ? _fsm->State() : GameState::None; }

void GameMgr::ChangeState(GameState gameState) {
    if (!_fsm || gameState == CurGameState()) return;
    // Once a level is won its show runs to the end: balls left loose fall off the flying board, and
    // the roster's fail request for them must not turn the win into a loss.
    if (gameState == GameState::LevelFail && _isGameOver) return;
    _fsm->ChangeState(gameState);
}

bool GameMgr::Restart() {
    UIManager* ui = UIManager::Instance();
    switch (CurGameState()) {
        case GameState::LevelPlaying:
            // What a lost level and its retry would do, in that order: the failure reported, the
            // level panel closed, the same level started (which reports its start).
            ReportLevelFailed();
            if (ui) ui->ClosePanel(UIConfig::kMainPanel);
            break;
        case GameState::LevelFail:
            if (ui) ui->ClosePanel(UIConfig::kFailPanel);
            break;
        default: return false;
    }
    if (ui && ui->GetPanelTrans(UIConfig::kComfortSheet)) ui->ClosePanel(UIConfig::kComfortSheet);
    ChangeState(GameState::LevelStart);
    return true;
}

void GameMgr::ReportLevelFailed() {
    if (auto* level = LevelAnalytics()) level->ProgressionFailed();
}

void GameMgr::SetEffectsActive(bool shine, bool boom) {
    for (const auto& effect : _shinEffects)
        if (engine::GameObject* g = effect.Get()) g->SetActive(shine);
    if (engine::GameObject* g = _boomEffect.Get()) g->SetActive(boom);
}

void GameMgr::OpenPanel(const char* name) {
    if (UIManager* ui = _uiManager.Get()) ui->OpenPanel(name);
}

void GameMgr::ClosePanel(const char* name) {
    if (UIManager* ui = _uiManager.Get())
        if (ui->GetPanelTrans(name)) ui->ClosePanel(name);
}

// ---- start and level loading ----------------------------------------------------------------

void GameMgr::GameStartEnter() {
    ContentTools* content = ContentTools::Instance();
    if (!content) return;
    engine::Ref<GameMgr> self(this);
    content->StartRoutine(content->LoadAssets([self] {
        if (GameMgr* g = self.Get()) g->_fsm->ChangeState(GameState::LevelStart);
    }));
}

void GameMgr::LevelStartEnter() {
    _checkTime = 0.0f;
    // The last level's celebration ends with its panel, not on the next level's board.
    if (engine::GameObject* win = _winEffect.Get()) win->SetActive(false);
    SetEffectsActive(false, false);
    if (_gameMode == GameMode::Informal) {
        LevelStart();
        return;
    }
    const int level = GameDataAdapter::GetLevel();
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    engine::Scene* previous = _lastLevel != 0 ? scenes.GetSceneByName(LevelSceneName(_lastLevel)) : nullptr;
    engine::AsyncOperationPtr unload = previous ? scenes.UnloadSceneAsync(previous) : nullptr;
    if (unload) {
        engine::Ref<GameMgr> self(this);
        unload->OnCompleted([self, level](engine::AsyncOperation&) {
            if (GameMgr* g = self.Get()) g->LoadLevelStart(level);
        });
    } else {
        LoadLevelStart(level);
    }
    _lastLevel = level;
}

void GameMgr::LoadLevelStart(int level) {
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    _loadingScene = LevelSceneName(level);
    engine::Ref<GameMgr> self(this);
    _sceneLoaded = scenes.SceneLoaded.Connect([self](engine::Scene& scene, engine::LoadSceneMode mode) {
        if (GameMgr* g = self.Get()) g->LoadLevelComplete(scene, mode);
    });
    scenes.LoadSceneAsync(_loadingScene, engine::LoadSceneMode::Additive);
}

void GameMgr::LoadLevelComplete(engine::Scene& scene, engine::LoadSceneMode) {
    // Other scenes may finish loading meanwhile; only the level asked for starts the level.
    if (scene.Name() != _loadingScene) return;
    _sceneLoaded.Disconnect();
    _loadingScene.clear();
    if (!LevelSceneCheck::Report(scene)) return;
    LevelStart();
}

void GameMgr::LevelStart() {
    _rotateAngle = 0.0f;
    _isWin = false;
    _isGameOver = false;
    if (BallMgr* roster = BallMgr::Find()) roster->Initi();
    if (Bead* bead = Bead::Find()) {
        bead->GetGameObject()->SetActive(true);
        bead->GetTransform()->SetPosition(kBeadStartPosition);
    }
    OpenPanel(UIConfig::kStartPanel);
    SetEffectsActive(false, false);
    if (CameraMgr* camera = _cameraMgr.Get()) camera->ResetPos();
    if (auto* level = LevelAnalytics()) level->ProgressionStart();
}

// ---- play -----------------------------------------------------------------------------------

void GameMgr::LevelPlayingEnter() {}

void GameMgr::LevelPlayingUpdate() {
    _checkTime += engine::Time::DeltaTime();
    if (_checkTime < kWinTestPeriod) return;
    _checkTime -= kWinTestPeriod;
    if (_isWin) return;
    BallMgr* roster = BallMgr::Find();
    _isWin = roster && roster->CheckGameWin();
    if (_isWin && !_isGameOver) {
        _isGameOver = true;
        _fsm->ChangeState(GameState::None);
    }
}

// ---- the win show ---------------------------------------------------------------------------

void GameMgr::NoneEnter() {
    engine::Ref<GameMgr> self(this);
    engine::Sequence::Create()
        .AppendInterval(kShowStillDelay)
        .AppendCallback([] {
            if (BallMgr* roster = BallMgr::Find()) roster->DisableAllBall();
            if (RegionMgr* regions = RegionMgr::Find()) regions->FillRegions();
        })
        .AppendInterval(kShowBottlesDelay)
        .AppendCallback([self] {
            if (Bead* bead = Bead::Find()) bead->GetGameObject()->SetActive(false);
            Tool::EventManager::TriggerEvent(UIShowSlider{});
            RegionMgr* regions = RegionMgr::Find();
            if (!regions) return;
            regions->ShowBottle();
            regions->BottleFadeIn([self] {
                if (GameMgr* g = self.Get()) g->_fsm->ChangeState(GameState::Freez);
            });
        });
}

void GameMgr::FreezUpdate() {
    engine::Ref<GameMgr> self(this);
    if (RegionMgr* regions = RegionMgr::Find())
        regions->FreezUpdate([self] {
            if (GameMgr* g = self.Get()) g->OnGlueFull();
        });
}

// The glue has filled the board: the balls on their regions are frozen onto it before the board
// hands over its own riders, and the flight starts.
void GameMgr::OnGlueFull() {
    if (BallMgr* roster = BallMgr::Find()) roster->Freez();
    if (RegionMgr* regions = RegionMgr::Find()) regions->EndPour();
    ChangeState(GameState::Show);
}

void GameMgr::ShowEnter() {
    engine::Camera* camera = engine::Camera::Main();
    engine::Transform* eye = camera ? camera->GetTransform() : nullptr;
    _targetShow = eye && eye->ChildCount() > 0 ? eye->GetChild(0) : nullptr;
    if (!_targetShow) engine::Log::Error("GameMgr: the main camera has no child for the board to fly to");
}

void GameMgr::ShowUpdate() {
    RegionMgr* regions = RegionMgr::Find();
    engine::Transform* board = regions ? regions->RotateTarget() : nullptr;
    engine::Transform* target = _targetShow.Get();
    // Without a target the board turns where it stands.
    if (!board || !target) {
        _fsm->ChangeState(GameState::Rotate);
        return;
    }
    const float t = engine::Time::DeltaTime();
    board->SetPosition(engine::math::Lerp(board->Position(), target->Position(), t));
    board->SetRotation(engine::math::QuatLerp(board->Rotation(), target->Rotation(), t));
    const glm::vec3 gap = board->Position() - target->Position();
    if (glm::dot(gap, gap) < kArrivedSqrDistance) {
        if (engine::GameObject* boom = _boomEffect.Get()) boom->SetActive(true);
        _fsm->ChangeState(GameState::Rotate);
    }
}

void GameMgr::RotateEnter() {
    for (const auto& effect : _shinEffects)
        if (engine::GameObject* g = effect.Get()) g->SetActive(true);
    if (CameraMgr* camera = _cameraMgr.Get()) camera->FadeIn(kPullBackDistance, kPullBackSeconds);
}

void GameMgr::RotateUpdate() {
    const float step = engine::Time::DeltaTime() * kRotateSpeed;
    const bool last = _rotateAngle + step >= kFullTurn;
    const float turn = last ? kFullTurn - _rotateAngle : step;
    _rotateAngle += turn;
    if (RegionMgr* regions = RegionMgr::Find())
        if (engine::Transform* board = regions->RotateTarget())
            board->Rotate(glm::vec3(0.0f, 0.0f, 1.0f), turn, engine::Space::Self);
    if (last) _fsm->ChangeState(GameState::LevelWin);
}

// ---- level ends -----------------------------------------------------------------------------

void GameMgr::LevelWinEnter() {
    _isGameOver = true;
    ClosePanel(UIConfig::kMainPanel);
    if (auto* level = LevelAnalytics()) level->ProgressionComplete();
    VibrationManager::Vibrate(kWinVibrationMs);
    GameSounds::Cue(GameSounds::Win);
    engine::Ref<GameMgr> self(this);
    engine::Sequence::Create()
        .AppendInterval(kSuccessPanelDelay)
        .AppendCallback([self] {
            GameMgr* g = self.Get();
            if (!g) return;
            g->OpenPanel(UIConfig::kSucessPanel);
            if (engine::GameObject* win = g->_winEffect.Get()) win->SetActive(true);
        })
        .AppendInterval(kWinEffectSeconds)
        .AppendCallback([self] {
            if (GameMgr* g = self.Get())
                if (engine::GameObject* win = g->_winEffect.Get()) win->SetActive(false);
        });
}

void GameMgr::LevelFailEnter() {
    ClosePanel(UIConfig::kMainPanel);
    OpenPanel(UIConfig::kFailPanel);
    GameSounds::Cue(GameSounds::Fail);
    ReportLevelFailed();
}
