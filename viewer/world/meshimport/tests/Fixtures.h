/*
 * Turns paths fixed at build time into the fixture folder and the parser override, and lets tests
 * skip when that folder is absent.
 */
#pragma once
// Where the shared mesh fixtures and the parser executable of this build are.
#include <gtest/gtest.h>

#include <filesystem>

#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::viewer::test {

inline std::filesystem::path MeshFixturesDir() { return std::filesystem::path(ORVALIS_FIXTURES_DIR) / "x"; }

inline bool HaveMeshFixtures() { return std::filesystem::is_directory(MeshFixturesDir()); }

inline void UseBuiltMeshParser() { SetMeshParserPath(ORVALIS_MESHPARSE_PATH); }

} // namespace orvalis::viewer::test

// GTEST_SKIP returns from the function it stands in, so use this directly in a test body or SetUp,
// not in a helper whose caller would carry on.
#define SKIP_WITHOUT_MESH_FIXTURES()                                                                                   \
    if (!::orvalis::viewer::test::HaveMeshFixtures())                                                                  \
    GTEST_SKIP() << "mesh fixtures not found at " << ::orvalis::viewer::test::MeshFixturesDir()                        \
                 << " (the shared fixtures folder lies beside the checkout)"
