// The game's program: reads the command line, picks a host and runs the game.
#include "bot/Session.h"

#include "app/LevelContentCheck.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/CheckAssets.h"
#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/PageOptions.h"
#include "engine/platform/WebHost.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRenderer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

// SDL keeps a D-Bus session connection that it never fully frees at exit (SDL 2.26); it is not ours
// to free, so sanitizer builds do not count it as a leak.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name LeakSanitizer calls; it must be this one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// Figures of a run, gathered after each frame and printed by --stats.
struct RunStats {
    int64_t frames = 0;
    double cpuSeconds = 0.0;
    void Add(double frameCpu) {
        ++frames;
        cpuSeconds += frameCpu;
    }
};

std::string StartScene(const engine::HostOptions& options, const engine::AssetStore& store) {
    return options.StartScene.empty() ? store.Settings().FirstScene : options.StartScene;
}

// A run with nothing to start would show an empty screen and end with success; it is refused instead.
bool CanStart(const engine::HostOptions& options, const engine::AssetStore& store) {
    const std::string scene = StartScene(options, store);
    if (store.FindScene(scene) != nullptr) return true;
    if (store.FilesOfKind(engine::AssetFileKind::Scene).empty())
        engine::Log::Error("the asset store {} holds no scene file; there is nothing to start", store.Root());
    else if (options.StartScene.empty())
        engine::Log::Error("the asset store {} has no scene \"{}\", the first scene its project settings name", store.Root(),
                           scene);
    else engine::Log::Error("--scene: the asset store {} has no scene \"{}\"", store.Root(), scene);
    return false;
}

// Plugs the asset store in, starts the first scene and the start-up hooks: the same for both hosts.
void StartGame(engine::Engine& engine, engine::AssetStore& store, const engine::HostOptions& options,
               engine::GLFlavour flavour) {
    engine.AddSystem<engine::AssetSystem>(engine, store);
    // The interface draws over the cameras wherever there is a renderer.
    if (engine.GetSystem<engine::RenderSystem>()) engine.AddSystem<engine::UIRenderer>(flavour);
    engine::RunStartupHooks();
    engine.Scenes().LoadSceneAsync(StartScene(options, store), engine::LoadSceneMode::Single);
}

// The screenshot and the statistics at the end of a run. The picture is the last frame drawn
// again into an offscreen target, so it does not depend on what the window shows.
int Finish(engine::Engine& engine, const engine::HostOptions& options, const RunStats& stats, int code) {
    engine::RenderSystem* render = engine.GetSystem<engine::RenderSystem>();
    engine::UIRenderer* ui = engine.GetSystem<engine::UIRenderer>();
    // The last frame is drawn again for the picture or the figures; with --stats it names its calls.
    if (options.Stats && render != nullptr) render->SetNameDrawCalls(true);
    if (options.Stats && ui != nullptr) ui->SetNameDrawCalls(true);
    if (!options.Screenshot.empty()) {
        engine::Pixels picture = render ? render->CaptureScreen() : engine::Pixels{};
        if (picture.Empty() || !picture.WritePng(options.Screenshot)) {
            engine::Log::Error("--screenshot: could not write {}", options.Screenshot);
            if (code == 0) code = 1;
        } else {
            engine::Log::Info("--screenshot: wrote {} ({}x{})", options.Screenshot, picture.Width, picture.Height);
        }
    } else if (options.Stats && render != nullptr) {
        render->CaptureScreen();  // headless runs draw nothing until asked; this gives the draw figures
    }
    if (options.Stats) {
        std::printf("frames: %lld\n", static_cast<long long>(stats.frames));
        std::printf("frame cpu time (average): %.3f ms\n",
                    stats.frames > 0 ? stats.cpuSeconds * 1000.0 / static_cast<double>(stats.frames) : 0.0);
        if (render != nullptr) {
            const engine::RenderStats& s = render->LastFrameStats();
            const int interface = ui != nullptr ? ui->LastDrawCalls() : 0;
            std::printf("draw calls (last frame): %d (scene %d, of them shadow %d; interface %d)\n", s.DrawCalls + interface,
                        s.DrawCalls, s.ShadowDrawCalls, interface);
            for (const std::string& call : render->LastDrawCallNames()) std::printf("  draw: %s\n", call.c_str());
            if (ui != nullptr)
                for (const std::string& call : ui->LastDrawCallNames()) std::printf("  draw: %s\n", call.c_str());
        } else {
            std::printf("draw calls (last frame): n/a (no renderer)\n");
        }
        engine::PhysicsWorld* physics = engine.GetSystem<engine::PhysicsWorld>();
        std::printf("physics bodies: %d\n", physics ? physics->BodyCount() : 0);
        std::printf("physics bodies awake: %d\n", physics ? physics->AwakeCount() : 0);
        std::fflush(stdout);
    }
    return code;
}

int RunWindowed(const engine::HostOptions& options, engine::AssetStore& store, bot::Session& session, bool& opened) {
    engine::WindowHost host(options);
    opened = host.Valid();
    if (!opened) return 1;
    RunStats stats;
    // Window input comes between frames at real times; it is written at the game time it reaches.
    session.Attach([&host] { return host.HostTime(); });
    host.KeyDown = [&session](const std::string& key) { session.KeyDown(key); };
    host.AfterFrame = [&stats, &session](engine::WindowHost& h) {
        stats.Add(h.LastFrameCpuSeconds());
        session.AfterFrame(h.GetEngine(), h.FramesRun(), h.HostTime(), h.LastFrameCpuSeconds());
        if (g_interrupted) h.GetEngine().Quit();
    };
    StartGame(host.GetEngine(), store, options, engine::GLFlavour::Desktop33);
    int code = host.Run();
    return session.Finish(Finish(host.GetEngine(), options, stats, code));
}

int RunHeadless(const engine::HostOptions& options, engine::AssetStore& store, std::vector<engine::ScriptedPointer> script,
                bot::Session& session) {
    // Only a run that asks for a picture (or its draw figures) gets a GL context. It is made first
    // so that it outlives the renderer inside the host's engine.
    std::unique_ptr<engine::GLContext> gl;
    if (!options.Screenshot.empty() || options.Stats) gl = engine::GLContext::CreateOffscreen();
    engine::HeadlessHost host(options);
    host.SetScript(std::move(script));
    glm::ivec2 size = engine::Input::ScreenSize();
    engine::Screen::SetSize(size.x, size.y);
    if (gl) host.GetEngine().AddSystem<engine::RenderSystem>(gl->Flavour());
    RunStats stats;
    // An event pushed now reaches the coming frame; half a frame into it is where a replay feeds it.
    session.Attach([&host] { return (static_cast<double>(host.FramesRun()) + 0.5) * host.Options().FrameTime; });
    host.AfterFrame = [&stats, &session](engine::HeadlessHost& h) {
        stats.Add(h.LastFrameCpuSeconds());
        session.AfterFrame(h.GetEngine(), h.FramesRun(), h.HostTime(), h.LastFrameCpuSeconds());
        if (g_interrupted) h.GetEngine().Quit();
    };
    StartGame(host.GetEngine(), store, options, gl ? gl->Flavour() : engine::GLFlavour::Desktop33);
    int code = host.Run();
    return session.Finish(Finish(host.GetEngine(), options, stats, code));
}
#ifdef __EMSCRIPTEN__
// The page: its options from the query string, its assets from the store the page loaded. The
// browser runs the frames after main has returned, so what they use lives on the heap for good.
// The formatter reads the script inside as C++ and would split its operators.
// clang-format off
bool InPage() { return EM_ASM_INT({ return typeof window !== 'undefined' && typeof document !== 'undefined' ? 1 : 0; }) != 0; }
// clang-format on

// Says in the page itself why there is no game, instead of leaving an empty canvas.
void ShowPageMessage(const std::string& text) {
    EM_ASM(
        {
            if (Module.showMessage) Module.showMessage(UTF8ToString($0));
        },
        text.c_str());
}

struct PageRun {
    engine::HostOptions options;
    std::unique_ptr<engine::AssetStore> store;
    std::unique_ptr<bot::Session> session;
    std::unique_ptr<engine::WebHost> host;
    RunStats stats;
};

int RunPage() {
    // A wasm32 pointer fits the int that EM_ASM_INT gives back.
    char* query = reinterpret_cast<char*>(static_cast<uintptr_t>(EM_ASM_INT({ return allocateUTF8(location.search); })));
    engine::PageOptions page = engine::ParsePageQuery(query ? query : "");
    std::free(query);
    static PageRun run;
    run.options = page.Options;
    // The page's store (the archive it fetched) and data folder are fixed places of its own file
    // system; no query names one.
    run.options.AssetsDir = "/gluesort.pack";
    run.options.DataDir = "/data";
    if (!page.Arguments.empty()) {
        std::string line;
        for (const std::string& a : page.Arguments) line += " " + a;
        engine::Log::Info("page options:{}", line);
    }
    run.store = std::make_unique<engine::AssetStore>(run.options.AssetsDir);
    engine::AssetStore::SetCurrent(run.store.get());
    if (!CanStart(run.options, *run.store)) {
        ShowPageMessage("Its asset archive is damaged or holds nothing to start. Reloading the page may help.");
        return 1;
    }
    run.session = std::make_unique<bot::Session>(run.options);
    if (std::string error; !run.session->Prepare(error)) engine::Log::Warning("{}", error);
    run.host = std::make_unique<engine::WebHost>(run.options);
    if (!run.host->Valid()) {
        ShowPageMessage("It needs WebGL2, and this browser could not give the page a WebGL2 context.");
        return 1;
    }
    engine::WebHost& host = *run.host;
    run.session->Attach([&host] { return host.HostTime(); });
    host.KeyDown = [](const std::string& key) { run.session->KeyDown(key); };
    host.AfterFrame = [](engine::WebHost& h) {
        run.stats.Add(h.LastFrameCpuSeconds());
        run.session->AfterFrame(h.GetEngine(), h.FramesRun(), h.HostTime(), h.LastFrameCpuSeconds());
    };
    host.Finished = [](engine::WebHost& h, int code) {
        code = run.session->Finish(Finish(h.GetEngine(), run.options, run.stats, code));
        engine::Log::Info("the run ended with code {}", code);
    };
    StartGame(host.GetEngine(), *run.store, run.options, engine::GLFlavour::ES30);
    host.Start();
    return 0;
}
#endif
}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    if (InPage()) return RunPage();
#endif
    engine::HostOptions options;
    engine::ParseResult parsed = engine::ParseHostOptions(argc, argv, options);
    if (!parsed.run) return parsed.exitCode;
    if (options.CheckAssets)
        return engine::CheckAssets(engine::AssetStore::LocateRoot(options.AssetsDir, argv[0]), CheckLevelContent,
                                   CheckGameStore);

    std::vector<engine::ScriptedPointer> script;
    if (!options.InputFile.empty()) {
        std::string error;
        engine::ScriptOrigin origin;
        if (!engine::ReadInputScript(options.InputFile, script, error, &origin) ||
            !engine::ApplyScriptOrigin(origin, options.InputFile, options, error)) {
            std::cerr << "gluesort: --input: " << error << "\n";
            return 2;
        }
    }
    bot::Session session(options);
    if (std::string error; !session.Prepare(error)) {
        std::cerr << "gluesort: --record: " << error << "\n";
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Declared before any host, so that the assets outlive the engine that uses them.
    engine::AssetStore store(engine::AssetStore::LocateRoot(options.AssetsDir, argv[0]));
    // A store that cannot be opened (its one error is logged) ends the run as a missing --assets does.
    if (!store.IsOpen()) return 2;
    engine::AssetStore::SetCurrent(&store);
    if (!CanStart(options, store)) return 1;

    if (!options.Headless && HasDisplay()) {
        if (!options.InputFile.empty()) engine::Log::Warning("--input: scripts drive the headless host only; add --headless");
        bool opened = false;
        int code = RunWindowed(options, store, session, opened);
        if (opened) return code;
        engine::Log::Warning("No window could be opened; running headless");
    }
    return RunHeadless(options, store, std::move(script), session);
}
