// The win show's frames of many mass changes, through the engine's components and through raw Bullet
// doing the same adds, removes and kinematic switches in the same run: the fill rain spawned with
// swept collision, about a thousand resting bodies frozen onto the board in one frame, and the level's
// bodies destroyed at unload. Each frame is timed with the physics step that follows it, since the
// engine applies a frame's changes in one pass before that step. Then the awake counts of a fill
// rain over time.
#include <benchmark/benchmark.h>

#include "bench/support/RawBullet.h"
#include "bench/support/RunTimes.h"

#include <btBulletDynamicsCommon.h>

#include <ctime>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kStep = 0.02f;
// A fill object: the unit sphere scaled to 0.08.
constexpr float kFillRadius = 0.04f;
constexpr float kFillMass = 0.05f;
constexpr float kBoardHalf = 3.0f;
constexpr int kBoardLayer = 10, kFillLayer = 0;
// Steps that let a laid-out layer of bodies touch down and pair before a change is measured.
constexpr int kContactSteps = 25;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Spot {
    float x, y, z;
};

// n spots in one layer on the board, a little apart, jittered with a fixed seed.
std::vector<Spot> RestingSpots(int n) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-0.004f, 0.004f);
    const int side = 32;
    const float spacing = 2.0f * kFillRadius + 0.006f;
    std::vector<Spot> out;
    for (int i = 0; i < n; ++i) {
        const float x = (static_cast<float>(i % side) - (side - 1) * 0.5f) * spacing + jitter(rng);
        const float z = (static_cast<float>(i / side) - (side - 1) * 0.5f) * spacing + jitter(rng);
        out.push_back({x, kFillRadius, z});
    }
    return out;
}

// Spots of a fill rain: over the drop points of two regions (a 4 by 6 grid over most of a region
// 1.9 by 5.2, as the level scenes have them), a little apart in height.
std::vector<Spot> RainSpots(int n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> a(-1.5708f, 1.5708f);
    std::uniform_int_distribution<int> point(0, 23);
    std::vector<Spot> out;
    for (int i = 0; i < n; ++i) {
        const int p = point(rng);
        const float region = (i % 2) ? 1.2f : -1.2f;
        const float px = region + (static_cast<float>(p % 4) - 1.5f) * 0.25f * 1.9f;
        const float pz = (static_cast<float>(p / 4) - 2.5f) * 0.17f * 5.2f;
        const float angle = a(rng);
        out.push_back({px + 0.05f * std::sin(angle), 0.8f + 0.01f * static_cast<float>(i % 13), pz + 0.05f * std::cos(angle)});
    }
    return out;
}

/// The bodies in a bare Bullet world with the engine's settings.
class RawShow {
public:
    RawShow() {
        _world.setGravity(btVector3(0, -9.81f, 0));
        _world.getSolverInfo().m_numIterations = 10;
        _boardShape = std::make_unique<btBoxShape>(btVector3(kBoardHalf, 0.1f, kBoardHalf));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, _boardShape.get());
        info.m_startWorldTransform.setOrigin(btVector3(0, -0.1f, 0));
        bench::RawSurface::Box().ApplyTo(info);
        _board = std::make_unique<btRigidBody>(info);
        _world.addRigidBody(_board.get(), 1 << kBoardLayer, -1);
    }
    ~RawShow() {
        for (auto& b : _bodies) _world.removeRigidBody(b.get());
        if (_board) _world.removeRigidBody(_board.get());
    }
    void Add(const Spot& s) {
        auto shape = std::make_unique<btSphereShape>(kFillRadius);
        btVector3 inertia;
        shape->calculateLocalInertia(kFillMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kFillMass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(btVector3(s.x, s.y, s.z));
        bench::RawSurface::Sphere(kFillRadius).ApplyTo(info);
        auto body = std::make_unique<btRigidBody>(info);
        body->setCcdMotionThreshold(kFillRadius);
        body->setCcdSweptSphereRadius(0.8f * kFillRadius);
        _world.addRigidBody(body.get(), 1 << kFillLayer, -1);
        _bodies.push_back(std::move(body));
        _shapes.push_back(std::move(shape));
    }
    // The plain way to hold a resting body still for carrying it: no mass, the kinematic flag, no
    // velocity, and no sleeping while it is carried, as Bullet's manual has it for animated bodies
    // (a kinematic body asleep does not follow its pose).
    void FreezeAll() {
        for (auto& b : _bodies) {
            b->setMassProps(0, btVector3(0, 0, 0));
            b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->setActivationState(DISABLE_DEACTIVATION);
        }
    }
    // One at a time, as Bullet's API offers it: every removal walks the whole pair cache twice.
    void DestroyAll() {
        for (auto& b : _bodies) _world.removeRigidBody(b.get());
        _world.removeRigidBody(_board.get());
        _bodies.clear();
        _shapes.clear();
        _board.reset();
    }
    // The fastest way with Bullet's public parts: one walk over the pair cache drops every pair of
    // the bodies that go, then they leave with an empty cache standing in, so no removal walks it.
    void DestroyAllAtOnce() {
        struct Every : btOverlapCallback {
            bool processOverlap(btBroadphasePair&) override { return true; }
        } every;
        btOverlappingPairCache* pairs = _bullet.broadphase.m_paircache;
        pairs->processAllOverlappingPairs(&every, &_bullet.dispatcher);
        btNullPairCache none;
        _bullet.broadphase.m_paircache = &none;
        // Last first: each removal then finds its body at the end of Bullet's arrays.
        for (auto it = _bodies.rbegin(); it != _bodies.rend(); ++it) _world.removeRigidBody(it->get());
        _world.removeRigidBody(_board.get());
        _bullet.broadphase.m_paircache = pairs;
        _bodies.clear();
        _shapes.clear();
        _board.reset();
    }
    void Step() { _world.stepSimulation(kStep, 0); }
    int Awake() const {
        int n = 0;
        for (auto& b : _bodies) n += b->isActive();
        return n;
    }

private:
    bench::RawBullet _bullet;
    btDiscreteDynamicsWorld& _world = _bullet.world;
    std::unique_ptr<btCollisionShape> _boardShape;
    std::unique_ptr<btRigidBody> _board;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
};

/// The same through the engine's components: a level root with the board, and bodies under it.
class OursShow {
public:
    OursShow() : _engine(std::make_unique<engine::Engine>()) {
        engine::PhysicsSettings s;
        s.LayerNames[kBoardLayer] = "Region";
        engine::Physics::ApplySettings(s);
        _world = &engine::Physics::World();
        _level = engine::GameObject::Create("Level");
        _board = engine::GameObject::Create("Board", _level->GetTransform());
        _board->SetLayer(kBoardLayer);
        _board->GetTransform()->SetPosition({0, -0.1f, 0});
        _board->AddComponent<engine::BoxCollider>()->SetSize({2 * kBoardHalf, 0.2f, 2 * kBoardHalf});
    }
    void Add(const Spot& s) {
        engine::GameObject* go = engine::GameObject::Create("Fill", _level->GetTransform());
        go->GetTransform()->SetPosition({s.x, s.y, s.z});
        go->GetTransform()->SetLocalScale(glm::vec3(2.0f * kFillRadius));
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(kFillMass);
        rb->SetAngularDrag(0.0f);
        _bodies.push_back(go);
    }
    // What the show does to each resting body: kinematic, then a child of the board.
    void FreezeAll() {
        std::vector<engine::Transform*> riders;
        for (engine::GameObject* go : _bodies) {
            go->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
            riders.push_back(go->GetTransform());
        }
        engine::Transform::SetParentOfMany(riders, _board->GetTransform(), true);
    }
    void DestroyAll() {
        engine::DestroyImmediate(_level);
        _bodies.clear();
    }
    void Step() { _world->Step(kStep); }
    int Awake() const { return _world->AwakeCount(); }

private:
    std::unique_ptr<engine::Engine> _engine;
    engine::PhysicsWorld* _world = nullptr;
    engine::GameObject* _level = nullptr;
    engine::GameObject* _board = nullptr;
    std::vector<engine::GameObject*> _bodies;
};

template <class World>
std::unique_ptr<World> RestingWorld(int n) {
    auto w = std::make_unique<World>();
    for (const Spot& s : RestingSpots(n)) w->Add(s);
    for (int i = 0; i < kContactSteps; ++i) w->Step();
    return w;
}

template <class World>
void BM_SpawnFill(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto spots = RainSpots(n, 5);
    double adds = 0, step = 0;
    for (auto _ : state) {
        auto w = RestingWorld<World>(0);
        const double t0 = ThreadSeconds();
        for (const Spot& s : spots) w->Add(s);
        const double t1 = ThreadSeconds();
        w->Step();
        const double t2 = ThreadSeconds();
        adds += t1 - t0;
        step += t2 - t1;
        state.SetIterationTime(t2 - t0);
    }
    // Apart: the create calls, and the step that puts the new bodies into the world and steps it.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["adds_ms"] = adds * 1000.0 / iterations;
    state.counters["step_ms"] = step * 1000.0 / iterations;
}

// The change lands mostly in the steps after it (pairs dropped, bounds and islands made anew) on
// both sides: the change with the step of its frame and the step after are timed, and each apart.
template <class World>
void BM_Freeze(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double changeAndStep = 0, nextStep = 0;
    for (auto _ : state) {
        auto w = RestingWorld<World>(n);
        const double t0 = ThreadSeconds();
        w->FreezeAll();
        w->Step();
        const double t1 = ThreadSeconds();
        w->Step();
        const double t2 = ThreadSeconds();
        changeAndStep += t1 - t0;
        nextStep += t2 - t1;
        state.SetIterationTime(t2 - t0);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["change_step_ms"] = changeAndStep * 1000.0 / iterations;
    state.counters["next_step_ms"] = nextStep * 1000.0 / iterations;
}

template <class World, bool atOnce = false>
void BM_Destroy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto w = RestingWorld<World>(n);
        const double t0 = ThreadSeconds();
        if constexpr (atOnce) w->DestroyAllAtOnce();
        else w->DestroyAll();
        w->Step();
        state.SetIterationTime(ThreadSeconds() - t0);
    }
}

void RegisterAll() {
    auto reg = [](const char* name, auto fn, int n) {
        benchmark::RegisterBenchmark(name, fn)->Arg(n)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
    };
    // A fill batch of both regions (120) and the whole fill in one frame (840).
    for (int n : {120, 840}) {
        reg("SpawnFill/raw", BM_SpawnFill<RawShow>, n);
        reg("SpawnFill/ours", BM_SpawnFill<OursShow>, n);
    }
    reg("Freeze/raw", BM_Freeze<RawShow>, 1000);
    reg("Freeze/ours", BM_Freeze<OursShow>, 1000);
    reg("Destroy/raw", BM_Destroy<RawShow, true>, 1000);
    reg("Destroy/raw_naive", BM_Destroy<RawShow>, 1000);
    reg("Destroy/ours", BM_Destroy<OursShow>, 1000);
}

// The fill of both regions rains in batches of 60 per region every 0.1 s; awake counts every 0.5 s.
template <class World>
void PrintAwakeOverTime(const char* side) {
    World w;
    for (const Spot& s : RestingSpots(0)) w.Add(s);
    const auto spots = RainSpots(840, 9);
    size_t next = 0;
    std::printf("awake %-4s", side);
    for (int step = 1; step <= 300; ++step) {
        if (step % 5 == 1 && next < spots.size())
            for (int i = 0; i < 120 && next < spots.size(); ++i) w.Add(spots[next++]);
        w.Step();
        if (step % 25 == 0) std::printf(" %.1fs:%d", step * kStep, w.Awake());
    }
    std::printf("   (of 840)\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("every time below is the thread's processor time; both sides do the same adds, switches and removals\n");
    reporter.PrintRatio("SpawnFill", 120, "frame (120 swept spheres added, then one step)");
    reporter.PrintRatio("SpawnFill", 840, "frame (840 swept spheres added, then one step)");
    for (int n : {120, 840})
        for (const char* side : {"ours", "raw"}) {
            const auto it = reporter.counters.find(std::string("SpawnFill/") + side + "/" + std::to_string(n));
            if (it == reporter.counters.end()) continue;
            std::printf("      SpawnFill %-4s N=%-4d the adds %.3f ms, the step after them %.3f ms\n", side, n,
                        it->second.at("adds_ms"), it->second.at("step_ms"));
        }
    reporter.PrintRatio("Freeze", 1000, "change (1000 resting bodies made kinematic and carried) + 2 steps");
    for (const char* side : {"ours", "raw"}) {
        const auto it = reporter.counters.find(std::string("Freeze/") + side + "/1000");
        if (it == reporter.counters.end()) continue;
        std::printf("      Freeze %-4s change with its step %.3f ms, the step after %.3f ms\n", side,
                    it->second.at("change_step_ms"), it->second.at("next_step_ms"));
    }
    reporter.PrintRatio("Destroy", 1000,
                        "frame (1000 bodies and the board leave, then one step; ours destroys their objects too; raw: one pass "
                        "over the pairs)");
    const auto naive = reporter.times.find("Destroy/raw_naive/1000");
    const auto ours = reporter.times.find("Destroy/ours/1000");
    if (naive != reporter.times.end() && ours != reporter.times.end())
        std::printf(
            "      Destroy ours %.4f ms against raw one at a time %.4f ms: ours/naive %.3f (the saving over the naive way)\n",
            ours->second.real, naive->second.real, ours->second.real / naive->second.real);
    PrintAwakeOverTime<RawShow>("raw");
    PrintAwakeOverTime<OursShow>("ours");
    benchmark::Shutdown();
    return 0;
}
