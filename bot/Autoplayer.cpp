#include "bot/Autoplayer.h"

#include "game/data/GameDataAdapter.h"
#include "game/level/GameMgr.h"
#include "game/play/Ball.h"
#include "game/play/BallMgr.h"
#include "game/play/Bead.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIConfig.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bot {

namespace {
// A quick but human hand: the bead crosses the board in about a second.
constexpr float kBeadSpeed = 6.0f;     // units per second
constexpr float kCatchReach = 0.08f;   // how close the bead comes above a ball it goes for
constexpr float kArrived = 0.06f;      // close enough to the spot where the balls go
constexpr double kChaseLimit = 2.0;    // seconds after which a ball is left for the next sweep
constexpr double kSettle = 1.2;        // seconds to let dropped balls come to rest
constexpr double kFirstLook = 1.0;     // seconds to let the spawned balls land before the first sweep
constexpr double kResultRetry = 1.5;   // seconds before a press on a result panel is tried again
constexpr float kScreenMargin = 2.0f;  // pixels the finger keeps from the screen's edge
constexpr int kStillFrames = 6;        // frames without motion that say the bead is at its reach
constexpr float kWinShare = BallMgr::CompletePercent;
// A heap let go at once bounces off a narrow region; a handful at a time, where nothing stands on
// the floor to throw them off, stays.
constexpr size_t kCarryAtMost = 10;
constexpr double kBetweenLoads = 0.4;           // seconds after a load before the next sweep
constexpr int kSpotRows = 9, kSpotColumns = 3;  // candidate spots over the inner part of a region
constexpr float kSpotInner = 0.7f;              // of the region's half size
constexpr float kEnoughRoom = 1.0f;             // clearance beyond which a spot is as good as any
constexpr float kEmptyWeight = 0.5f;            // how much room to the sides makes up for balls near

float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

bool ParseAutoplayMode(const std::string& text, AutoplayMode& mode) {
    if (text == "win" || text.empty()) mode = AutoplayMode::Win;
    else if (text == "careless") mode = AutoplayMode::Careless;
    else return false;
    return true;
}

Autoplayer::Autoplayer(Settings settings, PointerSink sink) : _settings(settings), _sink(std::move(sink)) {}

void Autoplayer::Push(engine::PointerAction action, const glm::vec2& at) {
    _finger = at;
    if (_sink) _sink({action, at, -1});
}

glm::vec3 Autoplayer::BeadPosition() {
    Bead* bead = _scene.Collector();
    return bead ? bead->GetTransform()->Position() : glm::vec3(0.0f);
}

void Autoplayer::Tick(double now) {
    if (_finished) {
        if (_down || _releaseNext) Release();
        return;
    }
    Learn();
    if (_releaseNext) {
        Release();
        return;
    }
    const GameState state = _scene.State();

    if (_resultPressed) {
        if (state != GameState::LevelWin && state != GameState::LevelFail) {
            EndLevel(_resultWon);
            return;
        }
        if (now - _resultAt > kResultRetry) _resultPressed = false;
        return;
    }

    UIBase* start = _scene.OpenPanel(UIConfig::kStartPanel);
    if (!_inLevel) {
        if (!start || state != GameState::LevelStart) {
            if (now - _lastLevelEnded > _settings.startBudget)
                GiveUp(_outcomes.empty() ? "the start panel never opened"
                                         : fmt::format("the start panel of the level after level {} never opened",
                                                       _outcomes.back().realLevel));
            return;
        }
        _inLevel = true;
        _levelBegan = now;
        _realLevel = GameDataAdapter::RealLevel();
        _sceneLevel = GameDataAdapter::GetLevel();
        _hand = Hand::Settling;
        _waitUntil = now + kFirstLook;
        _unreachable.clear();
    }
    if (now - _levelBegan > _settings.levelBudget) {
        GiveUp(fmt::format("not finished within {:.0f} s of game time", _settings.levelBudget));
        return;
    }

    switch (state) {
        case GameState::LevelStart:
            if (start) Tap(SceneReader::Child(start, "Active/StartBg")) || Tap(SceneReader::Child(start, "Active"));
            break;
        case GameState::LevelPlaying: Playing(now); break;
        case GameState::Freez:
            // The glue rises while a finger is held anywhere on the screen.
            if (!_down) {
                const glm::ivec2 size = engine::Input::ScreenSize();
                PressFree({size.x * 0.5f, size.y * 0.5f});
                _hand = Hand::Pouring;
            }
            break;
        case GameState::LevelWin:
        case GameState::LevelFail: {
            if (_down) {
                Release();
                break;
            }
            const bool won = state == GameState::LevelWin;
            UIBase* panel = _scene.OpenPanel(won ? UIConfig::kSucessPanel : UIConfig::kFailPanel);
            if (panel && Tap(SceneReader::Child(panel, "Active/Continue"))) {
                _resultPressed = true;
                _resultWon = won;
                _resultAt = now;
            }
            break;
        }
        default:
            // The win show runs by itself: hands off.
            if (_down) Release();
            _hand = Hand::Free;
            break;
    }
}

void Autoplayer::Playing(double now) {
    if (_hand == Hand::Pouring) _hand = Hand::Free;
    if (_hand == Hand::Settling) {
        if (now < _waitUntil) return;
        _hand = Hand::Free;
    }
    Bead* bead = _scene.Collector();
    if (!bead || !bead->GetGameObject()->ActiveInHierarchy()) return;
    if (_settings.mode == AutoplayMode::Careless) PlayCarelessly(now);
    else PlayToWin(now);
}

const Ball* Autoplayer::NearestTarget(BallType kind, const RegionArea* home, bool anywhere) {
    BallMgr* roster = _scene.Roster();
    if (!roster) return nullptr;
    const glm::vec3 bead = BeadPosition();
    const Ball* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& handle : roster->Balls()) {
        const Ball* ball = handle.Get();
        if (!ball || ball->BallType() != kind || !ball->GetGameObject()->ActiveInHierarchy()) continue;
        if (ball->IsFly() || ball->IsSet()) continue;
        const glm::vec3 p = ball->GetTransform()->Position();
        if (p.y < 0.0f) continue;  // on its way off the board
        if (!anywhere && home && home->Covers(p)) continue;
        if (_unreachable.count(ball)) continue;
        const float d = Flat(p, bead);
        if (d < bestDistance) bestDistance = d, best = ball;
    }
    return best;
}

void Autoplayer::PlayToWin(double now) {
    const std::vector<RegionArea> areas = _scene.Areas();
    Bead* bead = _scene.Collector();
    switch (_hand) {
        case Hand::Free: {
            // The kind furthest from its goal that still has balls to carry.
            std::vector<KindCount> counts = _scene.Counts(areas);
            std::sort(counts.begin(), counts.end(),
                      [](const KindCount& a, const KindCount& b) { return a.Share() < b.Share(); });
            for (const KindCount& c : counts) {
                if (!NearestTarget(c.kind, AreaOf(areas, c.kind), false)) continue;
                if (Holds(c.kind, now)) StartCollecting(c.kind);
                return;
            }
            // Everything is where it belongs: what was out of reach gets another try, and the
            // once-a-second win test has its time.
            _unreachable.clear();
            _hand = Hand::Settling;
            _waitUntil = now + kSettle;
            return;
        }
        case Hand::Collecting: {
            const Ball* target = NearestTarget(_kind, AreaOf(areas, _kind), false);
            if (!target || bead->HeldBalls().size() >= kCarryAtMost) {
                _hand = Hand::Carrying;
                _spot = DropSpot(AreaOf(areas, _kind));
                _stillFrames = 0;
                return;
            }
            Chase(target, now);
            return;
        }
        case Hand::Carrying: {
            // Over a spot of the kind's region, and let go there.
            const RegionArea* home = AreaOf(areas, _kind);
            const glm::vec3 at = BeadPosition();
            _stillFrames = Flat(at, _lastBead) < 1e-4f ? _stillFrames + 1 : 0;
            _lastBead = at;
            if (home && !bead->HeldBalls().empty() && Flat(at, _spot) > kArrived && _stillFrames < kStillFrames) {
                Drag(_spot);
                return;
            }
            Release();
            _hand = Hand::Settling;
            // More of the kind to fetch: no need to wait for this load to come to rest.
            _waitUntil = now + (NearestTarget(_kind, home, false) ? kBetweenLoads : kSettle);
            return;
        }
        default: return;
    }
}

void Autoplayer::PlayCarelessly(double now) {
    const std::vector<RegionArea> areas = _scene.Areas();
    switch (_hand) {
        case Hand::Free: {
            // The kind with the most balls left goes over the end of the board.
            std::vector<KindCount> counts = _scene.Counts(areas);
            if (counts.empty()) return;
            auto most = std::max_element(counts.begin(), counts.end(),
                                         [](const KindCount& a, const KindCount& b) { return a.inPlay < b.inPlay; });
            if (Holds(most->kind, now)) StartCollecting(most->kind);
            return;
        }
        case Hand::Collecting: {
            const Ball* target = NearestTarget(_kind, nullptr, true);
            if (!target) {
                _hand = Hand::Carrying;
                _stillFrames = 0;
                return;
            }
            Chase(target, now);
            return;
        }
        case Hand::Carrying: {
            // Out past the nearer end of the board, as far as the bead goes, and let go there.
            const glm::vec3 at = BeadPosition();
            _stillFrames = Flat(at, _lastBead) < 1e-4f ? _stillFrames + 1 : 0;
            _lastBead = at;
            if (_stillFrames < kStillFrames) {
                Drag(at + glm::vec3(0.0f, 0.0f, at.z >= 0.0f ? 100.0f : -100.0f));
                return;
            }
            Release();
            _unreachable.clear();
            _hand = Hand::Settling;
            _waitUntil = now + kSettle;
            return;
        }
        default: return;
    }
}

glm::vec3 Autoplayer::DropSpot(const RegionArea* home) {
    if (!home || !home->object) return BeadPosition();
    const engine::Transform* region = home->object->GetTransform();
    const std::vector<Obstacle> obstacles = _scene.Obstacles(region->TransformPoint(home->center).y);
    std::vector<glm::vec3> resting;
    if (BallMgr* roster = _scene.Roster())
        for (const auto& handle : roster->Balls())
            if (const Ball* ball = handle.Get(); ball && ball->GetGameObject()->ActiveInHierarchy() && !ball->IsFly())
                resting.push_back(ball->GetTransform()->Position());
    // The clearest spot of the region: away from what stands on the floor, and on empty floor, as
    // a load dropped on a heap bounces off it.
    float bestScore = -1.0f;
    glm::vec3 best = home->WorldCenter();
    for (int row = 0; row < kSpotRows; ++row)
        for (int column = 0; column < kSpotColumns; ++column) {
            const glm::vec3 local =
                home->center + glm::vec3(home->halfSize.x * kSpotInner * (column - 1.0f), 0.0f,
                                         home->halfSize.z * kSpotInner * (row * 2.0f / (kSpotRows - 1) - 1.0f));
            const glm::vec3 world = region->TransformPoint(local);
            float clearance = kEnoughRoom;
            for (const Obstacle& o : obstacles) clearance = std::min(clearance, o.DistanceTo(world));
            float empty = kEnoughRoom;
            for (const glm::vec3& p : resting) empty = std::min(empty, Flat(p, world));
            const float score = std::min(clearance, empty + kEmptyWeight * clearance);
            if (score > bestScore) bestScore = score, best = world;
        }
    return best;
}

bool Autoplayer::Holds(BallType kind, double now) {
    Bead* bead = _scene.Collector();
    if (bead && bead->CurBallType() == kind) return true;
    // Ask once, then look again: the button may still be sliding in.
    if (now - _switchAsked > 0.5) {
        UIBase* panel = _scene.OpenPanel(UIConfig::kMainPanel);
        if (Tap(SceneReader::Child(panel, kind == BallType::Left ? "Active/Left" : "Active/Right"))) _switchAsked = now;
    }
    return false;
}

void Autoplayer::Chase(const Ball* target, double now) {
    if (target != _chasing) _chasing = target, _chasingSince = now;
    // A ball the bead cannot reach (beyond its area, or rolling away) waits for the next sweep.
    if (now - _chasingSince > kChaseLimit) {
        _unreachable.insert(target);
        return;
    }
    const glm::vec3 p = target->GetTransform()->Position();
    if (Flat(p, BeadPosition()) > kCatchReach) Drag(p);
}

void Autoplayer::StartCollecting(BallType kind) {
    // The finger lands where the bead's whole reach maps onto the screen around it.
    const std::vector<RegionArea> areas = _scene.Areas();
    glm::vec3 middle(0.0f);
    for (const RegionArea& a : areas) middle += a.WorldCenter();
    if (!areas.empty()) middle /= static_cast<float>(areas.size());
    const glm::vec3 bead = BeadPosition();
    const glm::ivec2 size = engine::Input::ScreenSize();
    const glm::vec2 anchor(size.x * 0.5f + (bead.x - middle.x) * _gain.x, size.y * 0.5f + (bead.z - middle.z) * _gain.y);
    if (!PressFree(anchor)) return;
    _hand = Hand::Collecting;
    _kind = kind;
    _chasing = nullptr;
}

bool Autoplayer::PressFree(const glm::vec2& near) {
    const glm::ivec2 size = engine::Input::ScreenSize();
    auto inside = [&](glm::vec2 p) {
        p.x = std::clamp(p.x, kScreenMargin, size.x - 1.0f - kScreenMargin);
        p.y = std::clamp(p.y, kScreenMargin, size.y - 1.0f - kScreenMargin);
        return glm::floor(p) + 0.5f;
    };
    // The nearest spot without an interface element on it: a press there goes to the board.
    for (float radius = 0.0f; radius < static_cast<float>(std::max(size.x, size.y)); radius += 16.0f) {
        const int steps = radius == 0.0f ? 1 : 16;
        for (int i = 0; i < steps; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(steps);
            const glm::vec2 p = inside(near + radius * glm::vec2(std::cos(a), std::sin(a)));
            if (!SceneReader::IsFree(p)) continue;
            Push(engine::PointerAction::Down, p);
            _down = true;
            _learnNext = false;
            return true;
        }
    }
    return false;
}

void Autoplayer::Drag(const glm::vec3& target) {
    if (!_down) return;
    const glm::vec3 bead = BeadPosition();
    glm::vec2 d(target.x - bead.x, target.z - bead.z);
    const float step = kBeadSpeed * static_cast<float>(engine::Time::UnscaledDeltaTime());
    const float length = glm::length(d);
    if (length > step && length > 0.0f) d *= step / length;
    const glm::ivec2 size = engine::Input::ScreenSize();
    glm::vec2 next = glm::floor(_finger + d * _gain) + 0.5f;
    next.x = std::clamp(next.x, kScreenMargin + 0.5f, size.x - 1.5f - kScreenMargin);
    next.y = std::clamp(next.y, kScreenMargin + 0.5f, size.y - 1.5f - kScreenMargin);
    if (next == _finger) return;
    _pushedFrom = _finger;
    _beadBefore = bead;
    _learnNext = true;
    Push(engine::PointerAction::Move, next);
}

void Autoplayer::Learn() {
    if (!_learnNext) return;
    _learnNext = false;
    // The bead moves by the finger's travel times a fixed factor, less where its reach stops it:
    // the smallest ratio seen is the factor itself.
    const glm::vec3 bead = BeadPosition();
    const glm::vec2 finger = _finger - _pushedFrom;
    const glm::vec2 moved(bead.x - _beadBefore.x, bead.z - _beadBefore.z);
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(finger[axis]) < 1.0f || std::abs(moved[axis]) < 1e-5f || (finger[axis] > 0) != (moved[axis] > 0)) continue;
        const float ratio = finger[axis] / moved[axis];
        if (!_gainLearnt[axis] || ratio < _gain[axis]) _gain[axis] = ratio;
        _gainLearnt[axis] = true;
    }
}

bool Autoplayer::Tap(const engine::GameObject* element) {
    if (_down) Release();
    std::optional<glm::vec2> at = SceneReader::PressPoint(element);
    if (!at) return false;
    Push(engine::PointerAction::Down, *at);
    _down = true;
    _releaseNext = true;
    return true;
}

void Autoplayer::Release() {
    _releaseNext = false;
    _learnNext = false;
    if (!_down) return;
    Push(engine::PointerAction::Up, _finger);
    _down = false;
}

void Autoplayer::EndLevel(bool won) {
    _lastLevelEnded = _resultAt;
    _resultPressed = false;
    _inLevel = false;
    LevelOutcome outcome{_realLevel, _sceneLevel, won, _resultAt - _levelBegan};
    _outcomes.push_back(outcome);
    if (OnLevelEnd) OnLevelEnd(outcome);
    if (_settings.levels > 0 && static_cast<int>(_outcomes.size()) >= _settings.levels) _finished = true;
}

std::string Autoplayer::Progress() {
    const std::vector<RegionArea> areas = _scene.Areas();
    std::string text = fmt::format("state {}", EnumName(_scene.State()));
    for (const KindCount& c : _scene.Counts(areas))
        text += fmt::format(", {} {} of {} on its region ({:.0f}% needed), {} in play", EnumName(c.kind), c.onRegion, c.nominal,
                            kWinShare * 100.0f, c.inPlay);
    return text;
}

void Autoplayer::GiveUp(const std::string& why) {
    _problem = _inLevel ? fmt::format("level {} (Level_{}): {}; {}", _realLevel, _sceneLevel, why, Progress()) : why;
    Release();
    _finished = true;
}

}  // namespace bot
