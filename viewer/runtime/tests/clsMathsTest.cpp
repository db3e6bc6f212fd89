/*
 * Checks the angle tables, the static number helpers and the visibility test of clsMaths. The
 * lookups read tables that must be generated first, so the fixture does this in SetUp and the
 * visibility tests call GenerateUnitCircle themselves. Several methods take the angle by reference
 * and change it, which is why the tests pass named variables and look at them afterwards.
 */
#include "viewer/runtime/clsMaths.h"

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"

namespace orvalis::viewer {
namespace {

class clsMathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        maths.GenerateUnitCircle();
        maths.GenerateSINCOSlookupTable();
    }
    clsMaths maths;
};

TEST_F(clsMathsTest, UnitCircleWrapsTheCallersAngle) {
    struct Case {
        int16_t angle, wrapped;
        float x, y;
    };
    for (const Case c :
         {Case{360, 0, 1, 0}, Case{-90, 270, 0, -1}, Case{90, 90, 0, 1}, Case{719, 359, 0.9998477f, -0.0174524f}}) {
        // UnitCircle writes the wrapped angle back, so it needs a variable that can change: 719
        // comes back as 359 and -90 as 270.
        int16_t angle = c.angle;
        const Vector3 v = maths.UnitCircle(angle);
        EXPECT_EQ(angle, c.wrapped) << c.angle;
        EXPECT_NEAR(v.x, c.x, 1e-6) << c.angle;
        EXPECT_NEAR(v.y, c.y, 1e-6) << c.angle;
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(clsMathsTest, SineAndCosineTablesWrapOnce) {
    int16_t ninety = 90, minus360 = -360, big = 450;
    EXPECT_EQ(maths.GetSin(ninety), 1.0f);
    EXPECT_EQ(maths.GetCos(minus360), 1.0f);
    EXPECT_EQ(minus360, 0);
    EXPECT_EQ(maths.GetSin(big), 1.0f);
    EXPECT_EQ(big, 90);
}

TEST_F(clsMathsTest, TablesUseTheirOwnFactors) {
    // The table factor 0.0174532924 differs from π/180 in the last bits.
    int16_t a = 300, b = 300;
    // The float factor is widened to double before the multiplication, so its rounding error is
    // carried into the product. Only an exact comparison tells the two factors apart; a tolerance
    // would hide a swap.
    EXPECT_EQ(maths.GetSin(a), static_cast<float>(std::sin(300 * double(0.017453292f))));
    EXPECT_EQ(maths.UnitCircle(b).y, static_cast<float>(std::sin(300 * (4 * std::atan(1.0) / 180))));
}

TEST_F(clsMathsTest, GetVectorFromAngleTurnsThetaIntoRadians) {
    // The argument goes in as degrees and comes out as radians, 180 becoming π. Passing the same
    // variable a second time would convert it again.
    double theta = 180.0;
    const Vector2 v = maths.GetVectorFromAngle(theta);
    EXPECT_DOUBLE_EQ(theta, 4 * std::atan(1.0));
    EXPECT_FLOAT_EQ(v.x, -1.0f);
}

// GetRGB counts channels from 1 at the lowest byte, so channel 2 of 10 + 256 × 20 + 65536 × 30 is
// 20. FtoDW and FloatToDWord return the float's bit pattern, not its rounded value: 1.0f is
// 0x3F800000, or 1065353216. A distance that is not finite in 32 bits comes back as 0.
TEST(clsMathsStaticTest, EdgeCases) {
    EXPECT_EQ(clsMaths::GetRGB(10 + 256 * 20 + 65536 * 30, 2), 20);
    EXPECT_EQ(clsMaths::GetRGB(10 + 256 * 20 + 65536 * 30, 3), 30);
    EXPECT_EQ(clsMaths::GetRGB(-1, 1), 255);
    EXPECT_EQ(clsMaths::BLEND(1000, 100, 0.5f), 550.0f);
    EXPECT_EQ(clsMaths::FtoDW(1.0f), 1065353216);
    EXPECT_EQ(clsMaths::FloatToDWord(-2.0f), static_cast<int32_t>(0xC0000000u));
    EXPECT_EQ(clsMaths::GetDist3D(0, 0, 0, 3, 4, 12), 13.0f);
    EXPECT_EQ(clsMaths::GetDist3D(0, 0, 0, std::numeric_limits<float>::infinity(), 0, 0), 0.0f);
    EXPECT_EQ(clsMaths::GetDist3D(-3e38f, 0, 0, 3e38f, 0, 0), 0.0f); // beyond the 32-bit range
    EXPECT_EQ(clsMaths::GetDist2D(1, 1, 4, 5), 5.0f);
}

struct VisibilityCase {
    Vector2 point;
    float camAng, drawDepth, dpGreaterThan;
    bool isWater, visible;
};

class PointVisibilityTest : public ::testing::TestWithParam<VisibilityCase> {};

// The camera stands at the origin. Heading 0 points along +x, so (10, 0) has a cosine of 1 and (0,
// 10) has 0. A depth of 10 still shows a point at distance 10, so the limit is inclusive.
TEST_P(PointVisibilityTest, ConeAndNearBand) {
    clsMaths maths;
    maths.GenerateUnitCircle();
    const VisibilityCase& c = GetParam();
    EXPECT_EQ(maths.GetPointVisibility({0, 0}, c.camAng, c.drawDepth, c.point, c.dpGreaterThan, c.isWater), c.visible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointVisibilityTest,
    ::testing::Values(VisibilityCase{{10, 0}, 0, 5, 0.8f, false, false}, // in the cone, beyond the depth
                      VisibilityCase{{10, 0}, 0, 10, 0.8f, false, true},
                      VisibilityCase{{0, 10}, 0, 5, 0.1f, false, true},       // near band, within 20
                      VisibilityCase{{0, 25}, 0, 50, 0.1f, false, false},     // near band, beyond 20
                      VisibilityCase{{0, 10}, 0, 5, 0.17f, false, false},     // outside the land band
                      VisibilityCase{{0, 10}, 0, 5, 0.17f, true, true},       // inside the wider water band
                      VisibilityCase{{0, 10}, 89.6f, 20, 0.85f, false, true}, // heading rounded to 90
                      VisibilityCase{{0, 0}, 0, 5, 0.5f, false, false}),
    [](const auto& info) {
        const auto& c = info.param;
        // The name is built from every field that sets a case apart, since names in a suite must
        // be unique. The two cases with 0.17 differ only in the water suffix.
        return ::orvalis::testing::NameFrom(
            "at_" + ::orvalis::testing::NumberName(c.point.x) + "_" + ::orvalis::testing::NumberName(c.point.y) +
            "_heading_" + ::orvalis::testing::NumberName(c.camAng) + "_depth_" +
            ::orvalis::testing::NumberName(c.drawDepth) + "_cos_" + ::orvalis::testing::NumberName(c.dpGreaterThan) +
            (c.isWater ? "_water" : ""));
    }); // zero direction: dp 0

TEST(CheckPointVisibleTest, IsTheLandTest) {
    clsMaths maths;
    maths.GenerateUnitCircle();
    // These are the inputs for which land and water give different answers, so false shows that
    // the land band is used.
    EXPECT_FALSE(maths.CheckPointVisible({0, 0}, 0, 5, {0, 10}, 0.17f));
}

} // namespace
} // namespace orvalis::viewer
