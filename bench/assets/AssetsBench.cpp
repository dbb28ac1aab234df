// Cost of cloning a ball-like template and of loading a 500-object scene file.
#include "engine/assets/Material.h"
#include "engine/assets/PhysicMaterial.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clone.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>

namespace benchparts {

// The template text gives these values by name, as in "kind": "Right", through the registration
// below.
enum class Kind { Left, Right };

// Stand-ins with the field load of a ball's rigid body, collider, renderer and controller.
class Body : public engine::Component {
public:
    float mass = 1, drag = 0, angularDrag = 0.05f;
    bool useGravity = true, isKinematic = false;
    glm::vec3 velocity{0};
    // The strings are the keys the JSON texts use ("mass": 1.5 in kBall), so renaming one means
    // changing the texts too.
    static void Reflect(engine::TypeBuilder<Body>& t) {
        t.Field("mass", &Body::mass).Field("drag", &Body::drag).Field("angularDrag", &Body::angularDrag);
        t.Field("useGravity", &Body::useGravity).Field("isKinematic", &Body::isKinematic).Field("velocity", &Body::velocity);
    }
};
class SphereCollider : public engine::Component {
public:
    float radius = 0.5f;
    glm::vec3 center{0};
    bool isTrigger = false;
    // The initializer runs for every collider constructed, so each starts with a material
    // allocated for itself; that allocation is part of the load.
    std::shared_ptr<engine::PhysicMaterial> material = std::make_shared<engine::PhysicMaterial>();
    static void Reflect(engine::TypeBuilder<SphereCollider>& t) {
        t.Field("radius", &SphereCollider::radius).Field("center", &SphereCollider::center);
        t.Field("isTrigger", &SphereCollider::isTrigger).Field("material", &SphereCollider::material);
    }
};
class Renderer : public engine::Component {
public:
    // One element, again allocated per renderer, so constructing a renderer pays for a vector as
    // well as a material.
    std::vector<std::shared_ptr<engine::Material>> materials{std::make_shared<engine::Material>()};
    bool castShadows = true, receiveShadows = true;
    engine::Color tint;
    static void Reflect(engine::TypeBuilder<Renderer>& t) {
        t.Field("materials", &Renderer::materials).Field("castShadows", &Renderer::castShadows);
        t.Field("receiveShadows", &Renderer::receiveShadows).Field("tint", &Renderer::tint);
    }
};
class Ball : public engine::Behaviour {
public:
    Kind kind = Kind::Left;
    engine::Ref<Body> body;
    engine::Ref<engine::Transform> visual;
    float catchSpeed = 8;
    static void Reflect(engine::TypeBuilder<Ball>& t) {
        t.Field("kind", &Ball::kind)
            .Field("body", &Ball::body)
            .Field("visual", &Ball::visual)
            .Field("catchSpeed", &Ball::catchSpeed);
    }
};

}  // namespace benchparts

GLUESORT_REGISTER_ENUM(benchparts::Kind, {{"Left", benchparts::Kind::Left}, {"Right", benchparts::Kind::Right}});
GLUESORT_REGISTER_COMPONENT(benchparts::Body, engine::Component);
GLUESORT_REGISTER_COMPONENT(benchparts::SphereCollider, engine::Component);
GLUESORT_REGISTER_COMPONENT(benchparts::Renderer, engine::Component);
GLUESORT_REGISTER_COMPONENT(benchparts::Ball, engine::Behaviour);

namespace {

// One clone covers two objects and five listed components, since the child has a Renderer of its
// own. Both references point inside the template's own tree.
const char* kBall = R"({"name": "Ball", "components": [
    {"type": "Body", "mass": 1.5}, {"type": "SphereCollider", "radius": 0.25}, {"type": "Renderer"},
    {"type": "Ball", "kind": "Right", "body": "Ball", "visual": "Ball/Visual"}],
  "children": [{"name": "Visual", "components": [{"type": "Renderer"}]}]})";

void BM_Clone1000(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    // Declared before the loader and the template, so it is destroyed after them.
    engine::Engine engine;
    engine::SceneFileLoader loader(nullptr, "Ball.template.json");
    auto tmpl = loader.LoadTemplate(kBall);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new active scene, made while the timer is stopped and before t0,
        // so this setup counts in neither figure.
        engine::Scene& scene = engine.Scenes().CreateScene("Bench");
        engine.Scenes().SetActiveScene(&scene);
        state.ResumeTiming();
        // This second clock starts after ResumeTiming and is read before PauseTiming, which keeps
        // the cost of those two calls out of the per-clone counter.
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(engine::Instantiate(*tmpl));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Teardown is left untimed, and the unload and its frame come before the next iteration
        // creates another scene called "Bench".
        engine.Scenes().UnloadSceneAsync(&scene);
        engine.Frame(0.02);
        state.ResumeTiming();
    }
    // Seconds per iteration, divided by the 1000 clones and turned into microseconds: 0.15 s over
    // 10 iterations is 0.015 s each, or 15 us per clone.
    state.counters["us_per_clone"] = seconds / static_cast<double>(state.iterations()) / 1000.0 * 1e6;
    // Shown beside the measured figure for comparison; exceeding it does not fail the run.
    state.counters["goal_us"] = 20;
}
BENCHMARK(BM_Clone1000)->Unit(benchmark::kMillisecond);

std::string FiveHundredObjects() {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 500; ++i) {
        // The comma goes before each object except the first, because JSON allows none after the
        // last.
        if (i) s += ",";
        // Doubled braces are fmt's escape for literal ones, and {0} repeats the index. For i = 3
        // the object is "Ball3" at [3, 1, 0], turned by 3 about y, and both of its references name
        // "Ball3" itself, as it has no child. The index keeps the names distinct, so a path
        // matches one object.
        s += fmt::format(R"({{"name": "Ball{0}", "transform": {{"position": [{0}, 1, 0], "rotation": [0, {0}, 0]}},
          "components": [{{"type": "Body"}}, {{"type": "SphereCollider", "radius": 0.25}},
                         {{"type": "Renderer"}}, {{"type": "Ball", "body": "Ball{0}", "visual": "Ball{0}"}}]}})",
                         i);
    }
    return s + "]}";
}

void BM_LoadScene500(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    engine::Engine engine;
    // Built once outside the loop, so neither formatting the text nor reading a file is timed.
    const std::string text = FiveHundredObjects();
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine::Scene& scene = engine.Scenes().CreateScene("Bench");
        // Made anew inside the timed part, so the figure covers creating the scene and the loader,
        // parsing, and attaching the roots.
        engine::SceneFileLoader loader(nullptr, "Bench.scene.json");
        // Ownership of each root moves into the scene here.
        for (auto& root : loader.LoadScene(text)) engine::GameObject::Attach(std::move(root), scene);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Every object in the text is a root, so a full load has exactly 500; without this test a
        // load that dropped objects would pass for a fast one.
        if (scene.RootCount() != 500) state.SkipWithError("the scene did not load whole");
        engine.Scenes().UnloadSceneAsync(&scene);
        engine.Frame(0.02);
        state.ResumeTiming();
    }
    // Here an iteration is one load, so there is no further division: 0.075 s over 5 iterations
    // gives 15 ms.
    state.counters["ms_per_load"] = seconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
