// Level_1 as the game plays it, headless: one physics step during play (all balls spawned, the
// finger down and the bead casting) against the same bodies copied into a bare Bullet world in
// the same run; then the whole level from the shipped finger script, in game seconds per wall
// second, with the cost of the win show's heaviest frames and the awake bodies over time.
#include <benchmark/benchmark.h>

#include "bench/support/RawBullet.h"
#include "bench/support/RunTimes.h"

#include <btBulletDynamicsCommon.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/level/LevelRun.h"

#include "data/GameDataAdapter.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HostOptions.h"

using level::LevelRun;

namespace {

constexpr float kStep = 0.02f;
constexpr int kStepsTimed = 100;
// The fill falls about 1.6 m from its drop points onto a region: sqrt(2 * 1.6 / 9.81) s.
constexpr double kFillFallSeconds = 0.57;

std::string StoreRoot() { return std::string(GLUESORT_SOURCE_DIR) + "/assets"; }

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// The bodies of a Bullet world copied into a bare one: shapes shared, poses, velocities, mass,
/// surface, damping, sleeping, swept collision and filters as they are at the moment of copying.
class RawCopy {
public:
    explicit RawCopy(btDiscreteDynamicsWorld& from) {
        _world.setGravity(from.getGravity());
        _world.getSolverInfo().m_numIterations = from.getSolverInfo().m_numIterations;
        const btCollisionObjectArray& objects = from.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btRigidBody* src = btRigidBody::upcast(objects[i]);
            if (!src) continue;
            const btScalar mass = src->getInvMass() > 0 ? 1 / src->getInvMass() : 0;
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(src->getCollisionShape()), src->getLocalInertia());
            info.m_startWorldTransform = src->getWorldTransform();
            info.m_friction = src->getFriction();
            info.m_restitution = src->getRestitution();
            info.m_rollingFriction = src->getRollingFriction();
            info.m_spinningFriction = src->getSpinningFriction();
            info.m_linearDamping = src->getLinearDamping();
            info.m_angularDamping = src->getAngularDamping();
            info.m_linearSleepingThreshold = src->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = src->getAngularSleepingThreshold();
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(src->getCollisionFlags());
            body->setLinearVelocity(src->getLinearVelocity());
            body->setAngularVelocity(src->getAngularVelocity());
            body->setGravity(src->getGravity());
            body->setCcdMotionThreshold(src->getCcdMotionThreshold());
            body->setCcdSweptSphereRadius(src->getCcdSweptSphereRadius());
            body->forceActivationState(src->getActivationState());
            const btBroadphaseProxy* proxy = src->getBroadphaseHandle();
            _world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
            _bodies.push_back(std::move(body));
        }
    }
    ~RawCopy() {
        for (auto& b : _bodies) _world.removeRigidBody(b.get());
    }
    /// One step and the bead's three downward sphere casts on one layer.
    void Step(const btVector3& bead, int layerMask) {
        _world.stepSimulation(kStep, 0);
        btSphereShape sphere(0.2f);
        const btTransform from(btQuaternion::getIdentity(), bead);
        const btTransform to(btQuaternion::getIdentity(), bead - btVector3(0, 100, 0));
        for (int i = 0; i < 3; ++i) {
            btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
            cb.m_collisionFilterMask = layerMask;
            _world.convexSweepTest(&sphere, from, to, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    }
    int Awake() const {
        int n = 0;
        for (const auto& b : _bodies) n += b->isActive() && !b->isStaticOrKinematicObject();
        return n;
    }
    size_t Count() const { return _bodies.size(); }

private:
    bench::RawBullet _bullet;
    btDiscreteDynamicsWorld& _world = _bullet.world;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
};

/// Level_1 playing with every ball spawned and the finger held down over an empty part of the
/// board (the bead casts each step and catches nothing, so every step is alike).
struct PlayingLevel {
    PlayingLevel() : run(std::nullopt, StoreRoot()) {
        ok = run.StartGame() && run.Play();
        if (!ok) return;
        Bead::Instance()->GetTransform()->SetPosition({0.0f, 1.0f, -3.2f});
        run.Host().Press(375, 700);
        run.Host().Step();
        run.RunSeconds(0.5);  // the balls fall from their spawn points and roll
    }
    LevelRun run;
    bool ok = false;
};

// Our side steps the engine's physics directly: the balls' step hooks and the bead's casts run
// through the engine frame, timed apart below.
void BM_PlayStep(benchmark::State& state) {
    const bool raw = state.range(0) == 1;
    const bool frame = state.range(1) == 1;
    for (auto _ : state) {
        PlayingLevel level;
        if (!level.ok) {
            state.SkipWithError("Level_1 did not start");
            return;
        }
        engine::PhysicsWorld& world = engine::Physics::World();
        const glm::vec3 bead = Bead::Instance()->GetTransform()->Position();
        const uint32_t mask = engine::LayerMask::GetMask({"LeftBall"});
        std::unique_ptr<RawCopy> copy;
        if (raw) copy = std::make_unique<RawCopy>(world.BulletWorld());
        double seconds = 0;
        for (int i = 0; i < kStepsTimed; ++i) {
            const double t0 = ThreadSeconds();
            if (raw) {
                copy->Step(btVector3(bead.x, bead.y, bead.z), static_cast<int>(mask));
            } else if (frame) {
                level.run.GetEngine().Frame(kStep);
            } else {
                world.Step(kStep);
                for (int c = 0; c < 3; ++c)
                    benchmark::DoNotOptimize(engine::Physics::SphereCast(bead, 0.2f, {0, -1, 0}, 100.0f, mask));
            }
            seconds += ThreadSeconds() - t0;
        }
        state.SetIterationTime(seconds / kStepsTimed);
        state.counters["bodies"] = world.BodyCount();
    }
}

/// The whole level from the shipped script: wall time per game time, the heaviest frames of the
/// show by what happened in them, and awake bodies every half second from the win on.
void ScriptedLevel() {
    LevelRun run(std::nullopt, StoreRoot(), glm::ivec2(540, 960));
    std::vector<engine::ScriptedPointer> script;
    std::string error;
    if (!engine::ReadInputScript(std::string(GLUESORT_SOURCE_DIR) + "/tests/game/level/WinLevel1.input", script, error)) {
        std::printf("scripted level: %s\n", error.c_str());
        return;
    }
    run.Host().SetScript(script);
    std::map<std::string, double> worst;  // the costliest frame of each kind, in ms
    double wonAt = -1, nextAwake = 0, windowMs = 0;
    // The fill: when its last batch came (the body count last grew), and when all was asleep after.
    double lastFill = -1, asleepAt = -1;
    int bodiesBefore = 0;
    std::string awake;
    GameState before = GameState::None;
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadSeconds();
    double slowest = 0;
    run.LoadMain();
    bool done = run.RunUntil(
        [&] {
            const GameState now = run.State();
            const double ms = run.Host().LastFrameCpuSeconds() * 1000.0;
            windowMs += ms;
            slowest = std::max(slowest, ms);
            auto note = [&](const std::string& what) { worst[what] = std::max(worst[what], ms); };
            if (now != before) {
                if (before == GameState::Freez && now == GameState::Show) note("freeze onto the board");
                if (now == GameState::None && wonAt < 0) wonAt = run.Host().HostTime();
                before = now;
            } else if (now == GameState::LevelPlaying) {
                note("play");
            } else if (now == GameState::None) {
                note("win opening (fill rain)");
            } else if (now == GameState::Show || now == GameState::Rotate) {
                note("flight and turn");
            } else if (now == GameState::LevelStart && wonAt >= 0) {
                note("unload and load");
            }
            if (wonAt >= 0 && (now == GameState::None || now == GameState::Freez)) {
                const int bodies = engine::Physics::World().BodyCount();
                if (bodies > bodiesBefore) lastFill = run.Host().HostTime(), asleepAt = -1;
                bodiesBefore = bodies;
                if (lastFill >= 0 && asleepAt < 0 && engine::Physics::World().AwakeCount() == 0)
                    asleepAt = run.Host().HostTime();
            }
            if (wonAt >= 0 && run.Host().HostTime() >= nextAwake && now != GameState::LevelStart) {
                const double since = run.Host().HostTime() - wonAt;
                nextAwake = run.Host().HostTime() + 0.5;
                char buf[96];
                std::snprintf(buf, sizeof buf, " %.1fs:%d/%d(%.0fms)", since, engine::Physics::World().AwakeCount(),
                              engine::Physics::World().BodyCount(), windowMs);
                windowMs = 0;
                awake += buf;
            }
            return GameDataAdapter::RealLevel() == 2 && run.LevelScene() && run.LevelScene()->Name() == "Level_2" &&
                   run.AllSpawned();
        },
        60.0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadSeconds() - startCpu;
    const double game = run.Host().HostTime();
    std::printf(
        "scripted level: %s in %.1f game s, %.3f s of the main thread's processor time: %.0f game seconds per "
        "processor second (goal >= 60); %.3f wall s: %.0f per wall second; slowest frame %.2f ms of processor "
        "time (goal <= 8)\n",
        done ? "won and moved on" : "DID NOT FINISH", game, cpu, game / cpu, wall, game / wall, slowest);
    for (const auto& [what, ms] : worst) std::printf("  costliest frame (processor time), %-24s %7.2f ms\n", what.c_str(), ms);
    std::printf("after the win, every half second: awake/bodies (frame time spent in the half second before):%s\n",
                awake.c_str());
    if (lastFill >= 0 && asleepAt >= 0)
        std::printf(
            "fill: last batch %.2f s after the win, every body asleep %.2f s after it (the fall from the drop "
            "points takes %.2f s; goal: asleep within 2 s of landing)\n",
            lastFill - wonAt, asleepAt - lastFill, kFillFallSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto reg = [](const char* name, int raw, int frame) {
        benchmark::RegisterBenchmark(name, BM_PlayStep)
            ->Args({raw, frame})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    };
    reg("PlayStep/raw", 1, 0);
    reg("PlayStep/ours", 0, 0);
    reg("PlayStep/ours_frame", 0, 1);
    bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto find = [&](const std::string& prefix) {
        for (const auto& [name, t] : reporter.times)
            if (name.rfind(prefix, 0) == 0) return t.real;
        return -1.0;
    };
    const double raw = find("PlayStep/raw"), ours = find("PlayStep/ours/"), frame = find("PlayStep/ours_frame");
    if (raw > 0 && ours > 0)
        std::printf(
            "ratio play step  ours %.3f ms  raw %.3f ms  ours/raw %.3f (goal <= 1.15)  per step of the same bodies "
            "and three sphere casts, thread processor time\n",
            ours, raw, ours / raw);
    if (raw > 0 && frame > 0)
        std::printf("ratio play frame ours %.3f ms (whole engine frame with one step)  raw %.3f ms  ours/raw %.3f\n", frame,
                    raw, frame / raw);
    ScriptedLevel();
    benchmark::Shutdown();
    return 0;
}
