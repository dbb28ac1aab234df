// Feeds arbitrary bytes to the scene and template loader: it must log and survive, never crash.
#include "engine/assets/AssetStore.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clone.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <stdlib.h>

namespace fuzzparts {

enum class Kind { Left, Right };

struct Row {
    Kind kind = Kind::Left;
    int Count = 0;
    engine::Ref<engine::GameObject> Target;
    static void Reflect(engine::TypeBuilder<Row>& t) {
        t.Field("Kind", &Row::kind).Field("Count", &Row::Count).Field("Target", &Row::Target);
    }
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
    std::shared_ptr<engine::Template> tpl;
    std::vector<std::shared_ptr<engine::Template>> tpls;
    static void Reflect(engine::TypeBuilder<Everything>& t) {
        t.Field("b", &Everything::b).Field("i", &Everything::i).Field("f", &Everything::f).Field("s", &Everything::s);
        t.Field("e", &Everything::e).Field("v2", &Everything::v2).Field("v3", &Everything::v3).Field("v4", &Everything::v4);
        t.Field("q", &Everything::q).Field("c", &Everything::c).Field("obj", &Everything::obj).Field("tr", &Everything::tr);
        t.Field("comp", &Everything::comp).Field("ints", &Everything::ints).Field("objs", &Everything::objs);
        t.Field("row", &Everything::row).Field("rows", &Everything::rows);
        t.Field("tpl", &Everything::tpl).Field("tpls", &Everything::tpls);
    }
};

}  // namespace fuzzparts

GLUESORT_REGISTER_ENUM(fuzzparts::Kind, {{"Left", fuzzparts::Kind::Left}, {"Right", fuzzparts::Kind::Right}});
GLUESORT_REGISTER_COMPONENT(fuzzparts::Everything, engine::Behaviour);

namespace {
// A store of two templates: the input as Fuzz/A and a fixed Fuzz/B that names Fuzz/A, so that an
// input naming either (or itself) loads through the store's cache and its loop check.
std::filesystem::path g_store;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Thousands of runs a second would drown the terminal in expected error lines.
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "gluesort-loader-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    g_store = pattern;
    std::filesystem::create_directories(g_store / "Fuzz");
    std::ofstream(g_store / "Fuzz/B.template.json")
        << R"({"name": "B", "components": [{"type": "Everything", "tpl": "Fuzz/A", "tpls": ["Fuzz/B", "Fuzz/A"]}]})";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_store, ec);
    });
    return 0;
}

namespace {

// The fuzzer caps an input's length, and with it how deep a file can nest or how long a list can be.
// An input that starts with a zero byte is therefore a pattern: a 16-bit repeat count (low byte
// first), then head, open, middle, close and tail split by zero bytes, which make the text
// head + open * count + middle + close * count + tail.
std::string Expand(std::string_view in) {
    if (in.size() < 3 || in[0] != '\0') return std::string(in);
    size_t count = static_cast<uint8_t>(in[1]) | static_cast<size_t>(static_cast<uint8_t>(in[2])) << 8;
    std::string_view parts[5];
    std::string_view rest = in.substr(3);
    for (int i = 0; i < 5; ++i) {
        const size_t zero = i < 4 ? rest.find('\0') : std::string_view::npos;
        parts[i] = rest.substr(0, zero);
        rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    }
    // A few MiB at most, so that a run does not measure the allocator.
    if (const size_t unit = parts[1].size() + parts[3].size(); unit > 0) count = std::min(count, (size_t{4} << 20) / unit);
    std::string text(parts[0]);
    for (size_t i = 0; i < count; ++i) text += parts[1];
    text += parts[2];
    for (size_t i = 0; i < count; ++i) text += parts[3];
    return text += parts[4];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string expanded = Expand(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string_view text(expanded);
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
    {
        std::ofstream(g_store / "Fuzz/A.template.json", std::ios::binary) << text;
        engine::AssetStore store(g_store.string());
        if (auto a = store.Load<engine::Template>("Fuzz/A"); a && a->Root()) {
            auto copy = engine::CloneDetached(*a->Root());
            (void)engine::WriteTemplateDocument(*copy).dump();
        }
        (void)store.Load<engine::Template>("Fuzz/B");
    }
    return 0;
}
