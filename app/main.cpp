// The game's program: reads the command line, picks a host and runs the game.
#include "engine/assets/AssetStore.h"
#include "engine/assets/CheckAssets.h"
#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/HostOptions.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    engine::HostOptions options;
    engine::ParseResult parsed = engine::ParseHostOptions(argc, argv, options);
    if (!parsed.run) return parsed.exitCode;
    if (options.checkAssets) return engine::CheckAssets(engine::AssetStore::LocateRoot(options.assetsDir, argv[0]));

    std::vector<engine::ScriptedPointer> script;
    if (!options.inputFile.empty()) {
        std::string text, error;
        if (!ReadFile(options.inputFile, text)) {
            std::cerr << "gluesort: --input: cannot read " << options.inputFile << "\n";
            return 2;
        }
        if (!engine::ParseInputScript(text, options.inputFile, script, error)) {
            std::cerr << "gluesort: --input: " << error << "\n";
            return 2;
        }
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    engine::HeadlessHost host(options);
    host.SetScript(std::move(script));
    host.AfterFrame = [](engine::HeadlessHost& h) {
        if (g_interrupted) h.GetEngine().Quit();
    };
    engine::RunStartupHooks();
    if (!options.scene.empty()) host.GetEngine().Scenes().LoadSceneAsync(options.scene, engine::LoadSceneMode::Single);
    return host.Run();
}
