#pragma once
#include "game/flow/EnumTraits.h"

#include <array>
#include <cstdint>

/// Interface languages. Detection yields only Chinese, English and Japanese.
enum class LanguageType : int32_t {
    Chinese = 0,
    SimpleChinese = 1,
    ChineseTraditional = 2,
    English = 3,
    Russian = 4,
    Portuguese = 5,
    Vietnamese = 6,
    Japanese = 7,
};

template <>
struct EnumTraits<LanguageType> {
    static constexpr std::array<EnumEntry<LanguageType>, 8> Values{{
        {"Chinese", LanguageType::Chinese},
        {"SimpleChinese", LanguageType::SimpleChinese},
        {"ChineseTraditional", LanguageType::ChineseTraditional},
        {"English", LanguageType::English},
        {"Russian", LanguageType::Russian},
        {"Portuguese", LanguageType::Portuguese},
        {"Vietnamese", LanguageType::Vietnamese},
        {"Japanese", LanguageType::Japanese},
    }};
};

namespace languagetype_detail {
/// Defined beside the registration, so that every program that includes this header links it.
bool LinkLanguageTypeNames();
inline const bool languageTypeNamesLinked = LinkLanguageTypeNames();
}  // namespace languagetype_detail
