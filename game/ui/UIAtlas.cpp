#include "game/ui/UIAtlas.h"

#include "game/ui/AtlasDescription.h"

#include "engine/core/Log.h"

namespace {
// A line as a log shows it: a runaway line is cut, not written out whole.
std::string Shown(std::string_view line) {
    constexpr size_t kShown = 120;
    return line.size() <= kShown ? std::string(line) : std::string(line.substr(0, kShown)) + "...";
}
}  // namespace

SpriteInfo::SpriteInfo(std::string name, std::shared_ptr<engine::Sprite> sp, const std::string* str)
    : SpName(std::move(name)), CurSprite(std::move(sp)) {
    if (!str) return;
    AtlasDescription::LineValues v;
    std::string error;
    // A line that fails to parse leaves the members at their zero defaults; the error text is
    // dropped here because UIAtlas has already logged it.
    if (!AtlasDescription::ReadLine(*str, v, error)) return;
    CurRect = v.rect;
    PivotVec = v.pivot;
}

UIAtlas::UIAtlas(std::string name, const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                 const std::vector<std::shared_ptr<engine::TextAsset>>& textAsset)
    : AtlasName(std::move(name)) {
    std::vector<std::string> texts;
    for (const auto& t : textAsset) {
        if (!t) continue;
        // An empty description leaves every sprite of the atlas without a rectangle.
        if (t->Text().find_first_not_of(" \t\r\n") == std::string::npos)
            engine::Log::Warning("atlas {}: the description {} is empty; its sprites keep an empty rectangle", AtlasName,
                                 t->Path());
        texts.push_back(t->Text());
    }
    std::vector<std::string> lines = AtlasDescription::Lines(texts);
    std::vector<bool> serves(lines.size(), false);
    for (const auto& sp : sprites) {
        if (!sp) continue;
        const std::string& spName = sp->Name();
        const std::string* line = nullptr;
        for (size_t i = 0; i < lines.size() && !line; ++i)
            if (lines[i].rfind(spName, 0) == 0) {
                line = &lines[i];
                serves[i] = true;
                AtlasDescription::LineValues v;
                std::string error;
                if (!AtlasDescription::ReadLine(lines[i], v, error)) {
                    engine::Log::Error("atlas {} line {} {}: {}", AtlasName, i + 1, error, Shown(lines[i]));
                    _valid = false;
                } else if (const engine::PixelRect picture = sp->Rect();
                           v.rect.z > picture.width || v.rect.w > picture.height) {
                    // The rectangle is the sprite's part of the sheet; one larger than its picture reaches past it.
                    engine::Log::Warning("atlas {} line {} has a rectangle of {}x{}, larger than its picture {} of {}x{}",
                                         AtlasName, i + 1, v.rect.z, v.rect.w, spName, picture.width, picture.height);
                }
            }
        SpriteInfos.emplace_back(spName, sp, line);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view lineName = AtlasDescription::LineName(lines[i]);
        bool blank = lines[i].find_first_not_of(" \t\r") == std::string::npos;
        bool named = false;
        for (const auto& sp : sprites) named = named || (sp && sp->Name() == lineName);
        if (!serves[i] && !blank && !named)
            engine::Log::Error("atlas {} line {} is for a sprite the atlas has no picture of: {}", AtlasName, i + 1,
                               Shown(lineName));
    }
}

const SpriteInfo* UIAtlas::GetSprite(const std::string& spriteName) const {
    // Names must match exactly here, and the first of two equal names wins. The pointer refers
    // into SpriteInfos and holds only while that vector is left unchanged.
    for (const SpriteInfo& s : SpriteInfos)
        if (s.SpName == spriteName) return &s;
    engine::Log::Error("can not get Sprite = {} in atlas = {}", spriteName, AtlasName);
    return nullptr;
}
