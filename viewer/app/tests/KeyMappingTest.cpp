/*
 * Runs a table of Qt key codes through the two functions the viewer uses to read the keyboard.
 * ViewerKeyFromQtKey must give the row's viewer key, and MovesCamera, asked about that viewer key,
 * must give the row's flag. Each row becomes a test of its own.
 */
#include <Qt>
#include <gtest/gtest.h>

#include <ostream>

#include "viewer/app/KeyMapping.h"

namespace orvalis::viewer {
namespace {

struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    int qtKey;
    ViewerKey key;
    // Expected of the viewer key, not of the Qt code, so the rows that map to Other share one
    // answer, false.
    bool moves;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase;
// a failure then shows the row's name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyMappingTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMappingTest, QtKeyBecomesTheViewerKey) {
    EXPECT_EQ(ViewerKeyFromQtKey(GetParam().qtKey), GetParam().key);
    EXPECT_EQ(MovesCamera(GetParam().key), GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMappingTest,
    ::testing::Values(KeyCase{"Escape", Qt::Key_Escape, ViewerKey::Escape, false},
                      KeyCase{"Up", Qt::Key_Up, ViewerKey::Up, true}, KeyCase{"Down", Qt::Key_Down, ViewerKey::Down, true},
                      KeyCase{"Left", Qt::Key_Left, ViewerKey::Left, true},
                      KeyCase{"Right", Qt::Key_Right, ViewerKey::Right, true},
                      KeyCase{"Space", Qt::Key_Space, ViewerKey::Space, true},
                      KeyCase{"Control", Qt::Key_Control, ViewerKey::Ctrl, true},
                      KeyCase{"S", Qt::Key_S, ViewerKey::S, false}, KeyCase{"M", Qt::Key_M, ViewerKey::M, false},
                      KeyCase{"W", Qt::Key_W, ViewerKey::W, false},
                      // Keys near the mapped ones that do nothing.
                      KeyCase{"Shift", Qt::Key_Shift, ViewerKey::Other, false},
                      KeyCase{"Alt", Qt::Key_Alt, ViewerKey::Other, false},
                      KeyCase{"Meta", Qt::Key_Meta, ViewerKey::Other, false},
                      KeyCase{"Return", Qt::Key_Return, ViewerKey::Other, false},
                      KeyCase{"A", Qt::Key_A, ViewerKey::Other, false},
                      KeyCase{"PageUp", Qt::Key_PageUp, ViewerKey::Other, false},
                      // Qt's codes for S, M and W are the ASCII capitals, the same codes as the
                      // Windows keys; the lower-case letters are no key codes of their own.
                      KeyCase{"LowerS", 's', ViewerKey::Other, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer
