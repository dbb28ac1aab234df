#pragma once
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
