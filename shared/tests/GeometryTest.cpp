/*
 * Compares height lookup in a quad and triangle normals with values worked out by hand, and
 * half-to-even rounding with std::nearbyint. Table rows allow a small tolerance, while the
 * diagonal blend and the rounding must match exactly, because there the precision of each step is
 * what is tested. NaN, signed zero, infinities and triangles without area have expectations of
 * their own.
 */
#include "shared/Geometry.h"
#include "shared/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared/testing/ParamNames.h"

namespace orvalis {
namespace {

// Corner heights and a point: h0 belongs to (0, 0), h1 to (1, 0), h2 to (0, 1) and h3 to (1, 1).
// With heights 1, 2, 3, 4 the surface is 1 + pX + 2 * pY, so (0.9, 0.9) gives 3.7.
struct QuadCase {
    float h0, h1, h2, h3, pX, pY;
    double expected;
};

class HeightInQuad : public ::testing::TestWithParam<std::tuple<QuadCase, DiagonalBlend>> {};

TEST_P(HeightInQuad, FollowsTheTriangleThePointLiesIn) {
    const auto& [c, blend] = GetParam();
    EXPECT_NEAR(FindHeightInQuad(c.h0, c.h1, c.h2, c.h3, c.pX, c.pY, blend), c.expected, 1e-5);
}

// Each row runs with both blends. The last row has pX = 1.5, outside the quad, and expects the
// slope to continue to 1.5 without clamping.
INSTANTIATE_TEST_SUITE_P(
    Table, HeightInQuad,
    ::testing::Combine(::testing::Values(QuadCase{1, 2, 3, 4, 0, 0, 1}, QuadCase{1, 2, 3, 4, 0.5f, 0.5f, 2.5},
                                         QuadCase{1, 2, 3, 4, 0.9f, 0.9f, 3.7},
                                         QuadCase{10, 20, 30, 40, 0.75f, 0.75f, 32.5},
                                         QuadCase{1, 2, 3, 4, 0.25f, 0.25f, 1.75}, QuadCase{1, 2, 3, 4, 1.0f, 0.0f, 2},
                                         QuadCase{0, 1, 0, 1, 1.5f, 0.5f, 1.5}),
                       ::testing::Values(DiagonalBlend::Float64, DiagonalBlend::Float32)),
    [](const auto& info) {
        // Test names must be unique within a suite, so the point, two heights and the blend all go
        // into the name.
        const QuadCase& c = std::get<0>(info.param);
        return ::orvalis::testing::NameFrom(
                   "at_" + ::orvalis::testing::NumberName(c.pX) + "_" + ::orvalis::testing::NumberName(c.pY) + "_of_" +
                   ::orvalis::testing::NumberName(c.h0) + "_" + ::orvalis::testing::NumberName(c.h3)) +
               (std::get<1>(info.param) == DiagonalBlend::Float64 ? "_Float64" : "_Float32");
    });

TEST(HeightInQuad, DiagonalBlendKeepsEachPrecision) {
    // 0.3 + 0.7 is exactly 1 in single precision, so both take the diagonal.
    const float h2 = 1.1f, h1 = 7.3f, pX = 0.7f;
    // The exact comparisons below hold only on the diagonal, so the float sum is checked first.
    ASSERT_EQ(pX + 0.3f, 1.0f);
    // Float64 widens before it multiplies; Float32 does all the arithmetic in float and widens
    // only the result. The two can differ in the last bits, hence EXPECT_EQ and no tolerance.
    EXPECT_EQ(FindHeightInQuad(0, h1, h2, 0, pX, 0.3f, DiagonalBlend::Float64), (1.0 - pX) * h2 + double(pX) * h1);
    EXPECT_EQ(FindHeightInQuad(0, h1, h2, 0, pX, 0.3f, DiagonalBlend::Float32), double((1.0f - pX) * h2 + pX * h1));
}

TEST(HeightInQuad, NotANumberGivesZero) {
    EXPECT_EQ(FindHeightInQuad(1, 2, 3, 4, NAN, 0, DiagonalBlend::Float64), 0.0);
}

TEST(RoundHalfEven, EqualsNearbyIntInTheDefaultMode) {
    // 0.49999999999999994 is the double just below 0.5, where adding 0.5 and flooring would
    // wrongly give 1. 4503599627370495.5 lies just below 2^52, from where doubles have no
    // fraction.
    const double edges[] = {0.0,
                            -0.0,
                            0.5,
                            1.5,
                            2.5,
                            -0.5,
                            -1.5,
                            -2.5,
                            0.49999999999999994,
                            127.5,
                            255.5,
                            -0.4,
                            4503599627370495.5,
                            4503599627370496.0,
                            9007199254740993.0,
                            1e300,
                            5e-324,
                            INFINITY,
                            -INFINITY};
    for (double v : edges) {
        // -0.0 equals 0.0, so the sign needs its own check: -0.4 must round to -0.0.
        EXPECT_EQ(std::signbit(RoundHalfEven(v)), std::signbit(std::nearbyint(v))) << v;
        EXPECT_EQ(RoundHalfEven(v), std::nearbyint(v)) << v;
    }
    EXPECT_TRUE(std::isnan(RoundHalfEven(NAN)));
    // Quarter steps are exact in binary, so every half between -50000 and 50000 is a true tie.
    for (int i = -200000; i <= 200000; ++i) ASSERT_EQ(RoundHalfEven(i * 0.25), std::nearbyint(i * 0.25)) << i;
}

// The edges from the first point are crossed in argument order: (0, 0, 1) x (1, 2, 0) = (-2, 1,
// 0), divided by the square root of 5. Two equal points give a zero cross product, and the result
// must be the zero vector, not NaN.
TEST(CalculateNormal, IsTheNormalisedCrossProduct) {
    const Vector3 n = CalculateNormal({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(n, (Vector3{0, 1, 0}));
    EXPECT_EQ(CalculateNormal({1, 1, 1}, {1, 1, 1}, {2, 2, 2}), (Vector3{0, 0, 0}));
    const Vector3 slope = CalculateNormal({0, 0, 0}, {0, 0, 1}, {1, 2, 0});
    EXPECT_NEAR(slope.x, -0.8944272, 1e-6);
    EXPECT_NEAR(slope.y, 0.4472136, 1e-6);
    EXPECT_EQ(slope.z, 0.0f);
}

} // namespace
} // namespace orvalis
