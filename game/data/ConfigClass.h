#pragma once
#include "game/data/LanguageType.h"

#include <string_view>

/// Static configuration shared by several subsystems.
class ConfigClass {
public:
    /// A language setting of its own, apart from the player's; only sprite names read it.
    inline static LanguageType CurLanguageType = LanguageType::SimpleChinese;
    /// Folder of effect templates in the asset store.
    static constexpr std::string_view EffectPath = "Effects/";
    /// Folder of sound clips in the asset store.
    static constexpr std::string_view SoundPath = "Sounds/";
};
