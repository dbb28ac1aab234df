// A scripted run gives the same outcome every time: same seed, same frames, same positions.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/HeadlessHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace engine;

namespace {

// Drops balls at random spots while the pointer is held, from a routine, as the game spawns in batches.
class Rain : public Behaviour {
public:
    int dropped = 0;

protected:
    void Start() override { StartRoutine(Spawn()); }
    Routine Spawn() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            if (!Input::PointerHeld() || dropped >= 120) continue;
            Random& r = Random::Shared();
            for (int i = 0; i < 3; ++i, ++dropped) {
                GameObject* ball = GameObject::Create("Ball");
                glm::vec2 p = r.InsideUnitCircle() * 1.5f;
                ball->GetTransform()->SetPosition({p.x, 2.0f + r.Range(0.0f, 1.0f), p.y});
                ball->GetTransform()->SetRotation(r.RotationUniform());
                ball->AddComponent<SphereCollider>()->SetRadius(0.12f);
                ball->AddComponent<Rigidbody>()->SetMass(1.0f);
            }
        }
    }
};

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t RunOnce(const std::filesystem::path& dataDir) {
    HostOptions o;
    o.Headless = true;
    o.Seed = 1234;
    o.DataDir = dataDir.string();
    HeadlessHost host(o);
    host.SetScript({{0.0, PointerAction::Down, 300, 600},
                    {0.5, PointerAction::Move, 320, 620},
                    {1.2, PointerAction::Up, 320, 620},
                    {1.5, PointerAction::Down, 100, 100},
                    {2.0, PointerAction::Up, 100, 100}});
    GameObject* board = GameObject::Create("Board");
    board->GetTransform()->SetPosition({0, -0.1f, 0});
    board->AddComponent<BoxCollider>()->SetSize({6, 0.2f, 6});
    auto* rain = GameObject::Create("Rain")->AddComponent<Rain>();
    host.RunSeconds(4.0);
    uint64_t h = 1469598103934665603ull;
    int balls = 0;
    for (auto* body : FindObjectsOfType<Rigidbody>()) {
        glm::vec3 p = body->GetTransform()->Position();
        glm::quat q = body->GetTransform()->Rotation();
        h = Fnv(h, &p, sizeof p);
        h = Fnv(h, &q, sizeof q);
        ++balls;
    }
    EXPECT_EQ(balls, rain->dropped);
    EXPECT_GT(balls, 60);
    return h;
}

TEST(Determinism, ScriptedRunGivesTheSameWorldEveryTime) {
    const TempDir dir;
    uint64_t first = RunOnce(dir.Path());
    uint64_t second = RunOnce(dir.Path());
    EXPECT_EQ(first, second);
    // Pinned: a change here means the frame loop, the clocks, input, the random source or physics
    // behave differently from before. Update it only for a change that is meant to do that.
    EXPECT_EQ(first, 14900551323093466202ull) << "hash of the run: " << first;
}

}  // namespace
