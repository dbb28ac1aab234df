// The float sine and cosine of the whole program, the physics library's included: they replace
// the C library's. The desktop's C library (glibc) and the web build's (musl) round some float
// sines and cosines differently, by one bit, and one bit in a body's turn is enough for two
// replays of the same input to part within a few frames. Worked out in double precision and
// rounded once, both builds give the same float except where a double result falls within a
// double's last bit of a float's rounding edge: vanishingly rare.
//
// On the desktop this library is loaded before the C math library, so the physics library's own
// calls resolve here too; the web build links statically and takes these before the C library's.
// Compiled with -fno-builtin, so that the compiler does not turn the double call back into sinf.
#include <cmath>

extern "C" {

float sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

float cosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// Compilers join a sine and a cosine of one argument into this call.
void sincosf(float x, float* s, float* c) {
    const double d = static_cast<double>(x);
    *s = static_cast<float>(std::sin(d));
    *c = static_cast<float>(std::cos(d));
}

}  // extern "C"
