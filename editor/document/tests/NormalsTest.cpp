/*
 * Checks the normals that GenerateNormals writes into the cells, using flat and sloping ground
 * with known answers, the progress given to the host, and random ground compared bit by bit.
 * ReferenceNormal rebuilds a normal from six faces made by ReferenceFace and serves as the
 * definition the document's code is held to. The last test takes a serial run as its reference and
 * repeats the work with several thread counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "editor/document/LandscapeDocument.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/document/tests/RecordingHost.h"
#include "shared/Geometry.h"

namespace orvalis::editor {
namespace {

using testing::RecordingHost;

Vector3 NormalAt(const LandscapeDocument& doc, int x, int y) {
    const LandscapeCell& c = doc.cell(x, y);
    return {c.normalX, c.normalY, c.normalZ};
}

void Generate(LandscapeDocument& doc) {
    NullEditorHost host;
    doc.GenerateNormals(host); // always true; what it writes is checked
}

TEST(GenerateNormals, FlatGroundIsUpExceptTheFirstAndLastRows) {
    LandscapeDocument doc;
    WriteCells(doc, [&](LandscapeCell& c) { c.height = 7.0f; });
    Generate(doc);
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            // In the first row at most two of the six faces fit in the grid, and they are wound in
            // opposite directions, so on a plane they cancel to zero. The last row behaves the
            // same way. In the rows between, the upward faces outnumber the downward ones.
            const Vector3 expected = (y == 0 || y == kGrid - 1) ? Vector3{0, 0, 0} : Vector3{0, 1, 0};
            ASSERT_EQ(NormalAt(doc, x, y), expected) << x << "," << y;
        }
    }
}

TEST(GenerateNormals, SlopeTwoAlongXTiltsTheNormal) {
    LandscapeDocument doc;
    // The normal of h = 2x is (−2, 1, 0) divided by √5, which gives (−0.8944, 0.4472, 0).
    WriteHeights(doc, [](int x, int) { return 2.0f * float(x); });
    Generate(doc);
    for (auto [x, y] : {std::pair{1, 1}, {250, 250}, {498, 3}}) {
        const Vector3 n = NormalAt(doc, x, y);
        EXPECT_NEAR(n.x, -0.8944, 1e-4);
        EXPECT_NEAR(n.y, 0.4472, 1e-4);
        EXPECT_EQ(n.z, 0.0f);
    }
    for (int x = 0; x < kGrid; ++x) ASSERT_EQ(NormalAt(doc, x, 0), (Vector3{0, 0, 0})) << x;
}

TEST(GenerateNormals, ReportsProgressPerColumnAndEndsAtZero) {
    LandscapeDocument doc;
    RecordingHost host;
    doc.GenerateNormals(host); // always true; what it writes is checked
    // One report for each of the 500 columns, 0 to 499, plus a closing 0 makes 501. Events are
    // processed 500 times, so the closing report has no pass of its own.
    ASSERT_EQ(host.progress.size(), 501u);
    EXPECT_EQ(host.progress[0], 0.0f);
    EXPECT_EQ(host.progress[499], 499.0f);
    EXPECT_EQ(host.progress.back(), 0.0f);
    EXPECT_EQ(host.eventPasses, 500);
}

// The six faces exactly as defined, with every bounds check, for comparison bit by bit.
Vector3 ReferenceFace(const LandscapeDocument& doc, int x0, int y0, int x1, int y1, int x2, int y2) {
    // A face with a corner off the grid becomes a zero vector and adds nothing to the sum.
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y1}, {x2, y2}})
        if (x < 0 || x >= kGrid || y < 0 || y >= kGrid) return {};
    const Vector3 v0 = MakeVector(float(x0), doc.height(x0, y0), float(y0));
    const Vector3 v1 = MakeVector(float(x1), doc.height(x1, y1), float(y1));
    const Vector3 v2 = MakeVector(float(x2), doc.height(x2, y2), float(y2));
    return Normalise(Cross(v0 - v1, v0 - v2));
}

Vector3 ReferenceNormal(const LandscapeDocument& doc, int x, int y) {
    // The corner order sets each face's direction. Inside flat ground four faces point up and two
    // down, so the sum is (0, 2, 0) before it is normalised.
    const Vector3 f[6] = {
        ReferenceFace(doc, x - 1, y, x, y, x, y - 1),     ReferenceFace(doc, x, y, x + 1, y + 1, x, y - 1),
        ReferenceFace(doc, x, y, x + 1, y, x + 1, y + 1), ReferenceFace(doc, x - 1, y - 1, x, y, x - 1, y),
        ReferenceFace(doc, x - 1, y - 1, x, y + 1, x, y), ReferenceFace(doc, x, y + 1, x + 1, y, x, y)};
    // Each face already has unit length, so its area carries no weight. Float addition depends on
    // order, so adding from f[0] to f[5] is part of the definition.
    Vector3 sum = f[0];
    for (int i = 1; i < 6; ++i) sum = sum + f[i];
    return Normalise(sum);
}

// Stricter than ==, since 0.0 and −0.0 compare equal but differ in their bits.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GenerateNormals, MatchesTheDefinitionBitForBit) {
    LandscapeDocument doc;
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> height(-50.0f, 300.0f);
    WriteCells(doc, [&](LandscapeCell& c) { c.height = height(engine); });
    for (int x = 100; x < 140; ++x) WriteHeight(doc, x, 7, 0.0f); // flat patches, where zero faces appear
    Generate(doc);
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const Vector3 expected = ReferenceNormal(doc, x, y);
            const Vector3 actual = NormalAt(doc, x, y);
            ASSERT_TRUE(SameBits(actual.x, expected.x) && SameBits(actual.y, expected.y) &&
                        SameBits(actual.z, expected.z))
                << x << "," << y;
        }
    }
}

// Bands of columns side by side give the serial normals, bit for bit, for any number of bands.
TEST(GenerateNormals, BandsGiveTheSerialBits) {
    LandscapeDocument serial;
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> height(-50.0f, 300.0f);
    WriteCells(serial, [&](LandscapeCell& c) { c.height = height(engine); });
    Generate(serial);
    // 500 columns do not divide evenly by 3 or 7, so bands of unequal width are covered too.
    for (int threads : {2, 3, 4, 7}) {
        LandscapeDocument banded;
        // Heights are copied but normals are not, so the banded run has to produce them itself.
        WriteHeights(banded, [&](int x, int y) { return serial.height(x, y); });
        NullEditorHost host;
        banded.GenerateNormals(host, threads);
        for (int k = 0; k < kCells; ++k) {
            const LandscapeCell &a = serial.Landscape()[k], &b = banded.Landscape()[k];
            ASSERT_TRUE(SameBits(a.normalX, b.normalX) && SameBits(a.normalY, b.normalY) &&
                        SameBits(a.normalZ, b.normalZ))
                << threads << " bands, cell " << k;
        }
    }
}

} // namespace
} // namespace orvalis::editor
