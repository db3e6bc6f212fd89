/*
 * Compares vertices and colours as raw bytes and the remaining fields with ==, reporting
 * differences through gtest. A size mismatch ends the comparison early.
 */
#pragma once
// Exact comparison of two meshes: the isolated path must hand over the very same data.
#include <gtest/gtest.h>

#include <cstring>

#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer::test {

// Unlike ==, this tells 0.0f from -0.0f and accepts a NaN that has the same bits on both sides.
inline bool SameBytes(const MeshColour& a, const MeshColour& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void ExpectSameMesh(const MeshData& actual, const MeshData& expected) {
    // The sizes must match first, or the memcmp and the loops below could read past the end of the
    // shorter vector. ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(actual.vertices.size(), expected.vertices.size());
    EXPECT_EQ(0, std::memcmp(actual.vertices.data(), expected.vertices.data(),
                             expected.vertices.size() * sizeof(MeshVertex)));
    EXPECT_EQ(actual.indices, expected.indices);
    ASSERT_EQ(actual.subsets.size(), expected.subsets.size());
    for (std::size_t i = 0; i < expected.subsets.size(); ++i) {
        EXPECT_EQ(actual.subsets[i].firstIndex, expected.subsets[i].firstIndex);
        EXPECT_EQ(actual.subsets[i].indexCount, expected.subsets[i].indexCount);
    }
    ASSERT_EQ(actual.materials.size(), expected.materials.size());
    for (std::size_t i = 0; i < expected.materials.size(); ++i) {
        const auto& a = actual.materials[i];
        const auto& e = expected.materials[i];
        EXPECT_TRUE(SameBytes(a.diffuse, e.diffuse) && SameBytes(a.ambient, e.ambient) &&
                    SameBytes(a.specular, e.specular) && SameBytes(a.emissive, e.emissive))
            << "material " << i;
        EXPECT_EQ(a.power, e.power);
        EXPECT_EQ(a.textureFile, e.textureFile);
    }
}

} // namespace orvalis::viewer::test
