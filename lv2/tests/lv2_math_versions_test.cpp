// Our LV2 libraries call exp, exp2, log, log2, pow, hypot and powf at glibc's first symbol
// version (glibc_baseline.cpp), the plug-ins tested elsewhere at the newest. Both are taken
// from this machine's libm here and must answer the same bits for every argument in
// their domain, across the whole range of doubles and densely where the plug-ins use them.
// Outside the domain both must answer the same kind of value (NaN, infinity, zero).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Unary = double (*)(double);
using Binary = double (*)(double, double);

// The function at its first version and at the version a fresh link gets.
template <class Function>
struct Versions {
    Function oldest;
    Function newest;
};

void* libm() {
    static void* handle = dlopen("libm.so.6", RTLD_NOW);
    return handle;
}

template <class Function>
Versions<Function> versionsOf(const char* name) {
    Versions<Function> v{};
    void* oldest = dlvsym(libm(), name, "GLIBC_2.2.5");
    void* newest = dlsym(libm(), name);
    std::memcpy(&v.oldest, &oldest, sizeof oldest);
    std::memcpy(&v.newest, &newest, sizeof newest);
    return v;
}

uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof x);
    return bits;
}

// Same bits, or both NaN (the sign and payload of a NaN carry no meaning for us).
::testing::AssertionResult sameResult(double a, double b) {
    if (bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " against " << b;
}

// Doubles of every exponent and sign, the special values, and a dense stretch of
// [low, high] where the plug-ins call the function.
std::vector<double> arguments(double low, double high) {
    std::vector<double> xs = {0.0, -0.0, INFINITY, -INFINITY, NAN, 1.0, -1.0, 2.0, 0.5, 10.0};
    std::mt19937_64 random(2017);
    std::uniform_int_distribution<uint64_t> anyBits;
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = anyBits(random);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        xs.push_back(x);
    }
    std::uniform_real_distribution<double> dense(low, high);
    for (int i = 0; i < 200000; ++i) xs.push_back(dense(random));
    return xs;
}

TEST(MathVersions, BothAreFound) {
    ASSERT_NE(libm(), nullptr) << dlerror();
    for (const char* name : {"exp", "exp2", "log", "log2", "pow", "hypot", "powf"}) {
        EXPECT_NE(dlvsym(libm(), name, "GLIBC_2.2.5"), nullptr) << name;
        EXPECT_NE(dlsym(libm(), name), dlvsym(libm(), name, "GLIBC_2.2.5")) << name;
    }
}

TEST(MathVersions, OneArgumentFunctionsAnswerTheSame) {
    struct Case {
        const char* name;
        double low, high;  // where the plug-ins call it
    };
    // Gains from decibels (exp of ln 10 x dB / 20), frequencies and their logarithms.
    const Case cases[] = {
        {"exp", -30.0, 30.0}, {"exp2", -30.0, 30.0}, {"log", 1e-6, 1e6}, {"log2", 1e-6, 1e6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Versions<Unary> f = versionsOf<Unary>(c.name);
        ASSERT_TRUE(f.oldest && f.newest);
        for (double x : arguments(c.low, c.high))
            ASSERT_TRUE(sameResult(f.oldest(x), f.newest(x))) << c.name << "(" << x << ")";
    }
}

TEST(MathVersions, TwoArgumentFunctionsAnswerTheSame) {
    struct Case {
        const char* name;
        double lowX, highX, lowY, highY;
    };
    // pow: 10 to decibels / 20 and powers of frequency ratios; hypot: magnitudes of
    // responses.
    const Case cases[] = {{"pow", 0.0, 30000.0, -10.0, 10.0},
                          {"hypot", -100.0, 100.0, -100.0, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Versions<Binary> f = versionsOf<Binary>(c.name);
        ASSERT_TRUE(f.oldest && f.newest);
        const std::vector<double> xs = arguments(c.lowX, c.highX);
        std::vector<double> ys = arguments(c.lowY, c.highY);
        std::shuffle(ys.begin(), ys.end(), std::mt19937_64(35));
        for (size_t i = 0; i < xs.size(); ++i)
            ASSERT_TRUE(sameResult(f.oldest(xs[i], ys[i]), f.newest(xs[i], ys[i])))
                << c.name << "(" << xs[i] << ", " << ys[i] << ")";
        // The decibel conversion's base, exactly.
        for (double y = -120.0; y <= 24.0; y += 0.001)
            ASSERT_TRUE(sameResult(f.oldest(10.0, y / 20.0), f.newest(10.0, y / 20.0))) << y;
    }
}

// powf (the editors' single-precision powers, in the user interfaces): pairs of floats of
// every exponent and sign, and 10 to every decibel / 20 from -120 to +24 dB.
TEST(MathVersions, SinglePrecisionPowerAnswersTheSame) {
    using BinaryFloat = float (*)(float, float);
    const Versions<BinaryFloat> f = versionsOf<BinaryFloat>("powf");
    ASSERT_TRUE(f.oldest && f.newest);
    std::mt19937 random(2018);
    std::uniform_int_distribution<uint32_t> anyBits;
    for (int i = 0; i < 400000; ++i) {
        const uint32_t bx = anyBits(random), by = anyBits(random);
        float x, y;
        std::memcpy(&x, &bx, sizeof x);
        std::memcpy(&y, &by, sizeof y);
        ASSERT_TRUE(sameResult(f.oldest(x, y), f.newest(x, y))) << "powf(" << x << ", " << y << ")";
    }
    for (float db = -120.0f; db <= 24.0f; db += 0.001f)
        ASSERT_TRUE(sameResult(f.oldest(10.0f, db / 20.0f), f.newest(10.0f, db / 20.0f))) << db;
}

}  // namespace
