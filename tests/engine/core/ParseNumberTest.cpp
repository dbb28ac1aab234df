// The number reader stands in for floating-point std::from_chars where a standard library lacks
// it, so on the desktop it must agree with the real one on everything: value, end and error.
#include "engine/core/ParseNumber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

const char* const kTexts[] = {
    "1.5",
    "-0.25",
    "1e3",
    "1E-3",
    "3.4028235e38",
    "1e39",
    "-1e39",
    "1e-50",
    "1e400",
    "-1e400",
    "1e-400",
    "0",
    "-0",
    "0.000",
    "0e999",
    "00012.5",
    "inf",
    "-inf",
    "INF",
    "infinity",
    "nan",
    "-nan",
    "NaN",
    "+1",
    ".5",
    "5.",
    "1e",
    "1e+",
    "1.2.3",
    "abc",
    "",
    " 1",
    "1,5",
    "0x10",
    "-",
    "e5",
    "123456789012345678901234567890",
    "0.1000000000000000055511151231257827",
    "2.2250738585072014e-308",
};

template <typename T>
void ExpectSameAsStandard(const char* text) {
    const char* last = text + std::strlen(text);
    T ours = T(42), theirs = T(42);
    auto a = engine::ParseNumber(text, last, ours);
    auto b = std::from_chars(text, last, theirs);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    if (b.ec != std::errc::invalid_argument) EXPECT_EQ(a.ptr - text, b.ptr - text) << '"' << text << '"';
    if (std::isnan(theirs)) EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
    else EXPECT_EQ(ours, theirs) << '"' << text << '"';
    EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << '"' << text << '"';
}

TEST(ParseNumber, FloatsReadAsStdFromCharsReadsThem) {
    for (const char* text : kTexts) ExpectSameAsStandard<float>(text);
}

TEST(ParseNumber, DoublesReadAsStdFromCharsReadsThem) {
    for (const char* text : kTexts) ExpectSameAsStandard<double>(text);
}

}  // namespace
