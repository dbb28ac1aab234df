// Feeds arbitrary bytes to the scene and template loader: it must log and survive, never crash.
#include "engine/assets/SceneFile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clone.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzparts {

enum class Kind { Left, Right };

struct Row {
    Kind kind = Kind::Left;
    int Count = 0;
    engine::Ref<engine::GameObject> Target;
    static void Reflect(engine::TypeBuilder<Row>& t) { t.Field("Kind", &Row::kind).Field("Count", &Row::Count).Field("Target", &Row::Target); }
};

// One component with every field kind, so that every reader is reached.
class Everything : public engine::Behaviour {
public:
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Kind e = Kind::Left;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    glm::quat q{1, 0, 0, 0};
    engine::Color c;
    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::Transform> tr;
    engine::Ref<Everything> comp;
    std::vector<int> ints;
    std::vector<engine::Ref<engine::GameObject>> objs;
    Row row;
    std::vector<Row> rows;
    static void Reflect(engine::TypeBuilder<Everything>& t) {
        t.Field("b", &Everything::b).Field("i", &Everything::i).Field("f", &Everything::f).Field("s", &Everything::s);
        t.Field("e", &Everything::e).Field("v2", &Everything::v2).Field("v3", &Everything::v3).Field("v4", &Everything::v4);
        t.Field("q", &Everything::q).Field("c", &Everything::c).Field("obj", &Everything::obj).Field("tr", &Everything::tr);
        t.Field("comp", &Everything::comp).Field("ints", &Everything::ints).Field("objs", &Everything::objs);
        t.Field("row", &Everything::row).Field("rows", &Everything::rows);
    }
};

}  // namespace fuzzparts

GLUESORT_REGISTER_ENUM(fuzzparts::Kind, {{"Left", fuzzparts::Kind::Left}, {"Right", fuzzparts::Kind::Right}});
GLUESORT_REGISTER_COMPONENT(fuzzparts::Everything, engine::Behaviour);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Thousands of runs a second would drown the terminal in expected error lines.
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        engine::SceneFileLoader loader(nullptr, "fuzz.scene.json");
        auto roots = loader.LoadScene(text);
        std::vector<const engine::GameObject*> ptrs;
        for (auto& r : roots) ptrs.push_back(r.get());
        (void)engine::WriteSceneDocument(ptrs).dump();
    }
    {
        engine::SceneFileLoader loader(nullptr, "fuzz.template.json");
        if (auto root = loader.LoadTemplate(text)) {
            // A template is cloned as the game clones it; the copy must stand on its own.
            auto copy = engine::CloneDetached(*root);
            root.reset();
            (void)engine::WriteTemplateDocument(*copy).dump();
            (void)engine::TypeRegistry::Instance().Dump(*copy);
        }
    }
    return 0;
}
