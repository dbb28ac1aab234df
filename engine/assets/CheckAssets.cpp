#include "engine/assets/CheckAssets.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <iostream>

namespace engine {

int CheckAssets(const std::string& assetsRoot, std::ostream& out, const SceneCheck& sceneCheck) {
    // Every problem goes through the log; capturing it gives one line per problem whatever found it.
    LogCapture capture;
    LogLevel previous = Log::MinLevel();
    Log::SetMinLevel(LogLevel::Exception);  // the lines are printed below, not twice
    bool opened = true;
    {
        AssetStore store(assetsRoot);
        opened = store.IsOpen();
        for (const AssetFile* f : store.FilesOfKind(AssetFileKind::Scene)) {
            std::string text;
            if (!store.ReadFile(*f, text)) continue;
            SceneFileLoader loader(&store, f->fileName);
            auto roots = loader.LoadScene(text);
            if (sceneCheck) {
                const size_t slash = f->path.rfind('/');
                sceneCheck(store, slash == std::string::npos ? f->path : f->path.substr(slash + 1), roots);
            }
        }
        // Everything else (templates included) loads through the store as its default type.
        store.LoadAll<Asset>("");
    }
    Log::SetMinLevel(previous);
    size_t problems = 0;
    for (const auto& e : capture.Entries()) {
        if (e.level < LogLevel::Error) continue;
        out << e.text << "\n";
        ++problems;
    }
    out.flush();
    if (!opened) return 2;
    return problems ? 1 : 0;
}

int CheckAssets(const std::string& assetsRoot, const SceneCheck& sceneCheck) {
    return CheckAssets(assetsRoot, std::cout, sceneCheck);
}

}  // namespace engine
