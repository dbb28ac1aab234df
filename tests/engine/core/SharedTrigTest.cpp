// The program's float sine and cosine are the double ones rounded once, wherever they are called
// from: the glibc versions give a float one bit off for these arguments, musl's do not, and a
// replay that is to give the same hash in both builds needs one answer.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>

namespace {

struct TrigCase {
    float x;
    float sine;    // sin(x) in double precision, rounded to float
    float cosine;  // likewise
};

// Arguments found where glibc's sinf or cosf is one bit off the once-rounded value.
constexpr TrigCase kCases[] = {
    {0x1.a4ac2p-5f, 0x1.a47cccp-5f, 0x1.ff5338p-1f},   // glibc's sine 0x1.a47ccep-5
    {0x1.1eb70ep-4f, 0x1.1e7b2p-4f, 0x1.febf04p-1f},   // glibc's sine 0x1.1e7b22p-4
    {0x1.5671cep-6f, 0x1.566b6cp-6f, 0x1.ffe35ep-1f},  // glibc's cosine 0x1.ffe36p-1
    {0x1.479488p-1f, 0x1.31af1cp-1f, 0x1.9abb8cp-1f},  // glibc's cosine 0x1.9abb8ep-1
};

using Unary = float (*)(float);
using Both = void (*)(float, float*, float*);

TEST(SharedTrig, EveryCallerGetsTheOnceRoundedValue) {
    // What a shared library of the process (the physics library) resolves the names to.
    auto sinf = reinterpret_cast<Unary>(dlsym(RTLD_DEFAULT, "sinf"));
    auto cosf = reinterpret_cast<Unary>(dlsym(RTLD_DEFAULT, "cosf"));
    auto sincosf = reinterpret_cast<Both>(dlsym(RTLD_DEFAULT, "sincosf"));
    ASSERT_TRUE(sinf && cosf && sincosf);
    for (const TrigCase& c : kCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(static_cast<float>(std::sin(static_cast<double>(c.x))), c.sine) << "the table itself";
        EXPECT_EQ(static_cast<float>(std::cos(static_cast<double>(c.x))), c.cosine) << "the table itself";
        EXPECT_EQ(sinf(c.x), c.sine);
        EXPECT_EQ(cosf(c.x), c.cosine);
        float s = 0, k = 0;
        sincosf(c.x, &s, &k);
        EXPECT_EQ(s, c.sine);
        EXPECT_EQ(k, c.cosine);
        volatile float v = c.x;  // a call the compiler cannot fold
        EXPECT_EQ(std::sin(static_cast<float>(v)), c.sine);
        EXPECT_EQ(std::cos(static_cast<float>(v)), c.cosine);
    }
}

}  // namespace
