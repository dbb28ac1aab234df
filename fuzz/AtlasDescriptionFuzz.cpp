// The atlas description reader under libFuzzer. The input's first line names the atlas's sprites
// (separated by '|'); the rest is the description text. Every line is read on its own and the
// atlas is built; nothing may crash, and a line that reads must give a size that is not negative.
#include "game/ui/AtlasDescription.h"
#include "game/ui/UIAtlas.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetMinLevel(engine::LogLevel::Exception);
        return true;
    }();
    (void)quiet;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t nl = input.find('\n');
    std::string names = input.substr(0, nl);
    std::string text = nl == std::string::npos ? std::string() : input.substr(nl + 1);

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (size_t start = 0; start <= names.size();) {
        size_t bar = names.find('|', start);
        std::string name = names.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        auto sp = std::make_shared<engine::Sprite>(nullptr);
        sp->SetName(name);
        sprites.push_back(sp);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    for (const std::string& line : AtlasDescription::Lines({text})) {
        AtlasDescription::LineValues v;
        std::string error;
        if (AtlasDescription::ReadLine(line, v, error) && (v.rect.z < 0 || v.rect.w < 0)) std::abort();
    }
    auto asset = std::make_shared<engine::TextAsset>(text);
    UIAtlas atlas("fuzz", sprites, {asset});
    for (const SpriteInfo& s : atlas.SpriteInfos)
        if (s.CurRect.z < 0 || s.CurRect.w < 0) std::abort();
    return 0;
}
