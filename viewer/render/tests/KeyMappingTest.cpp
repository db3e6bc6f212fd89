#include <Qt>
#include <gtest/gtest.h>

#include <ostream>

#include "viewer/render/KeyMapping.h"

namespace orvalis::viewer {
namespace {

struct KeyCase {
    const char* name;
    int qtKey;
    ViewerKey key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyMappingTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMappingTest, QtKeyBecomesTheViewerKey) { EXPECT_EQ(ViewerKeyFromQtKey(GetParam().qtKey), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMappingTest,
    ::testing::Values(KeyCase{"Escape", Qt::Key_Escape, ViewerKey::Escape}, KeyCase{"Up", Qt::Key_Up, ViewerKey::Up},
                      KeyCase{"Down", Qt::Key_Down, ViewerKey::Down}, KeyCase{"Left", Qt::Key_Left, ViewerKey::Left},
                      KeyCase{"Right", Qt::Key_Right, ViewerKey::Right},
                      KeyCase{"Space", Qt::Key_Space, ViewerKey::Space},
                      KeyCase{"Control", Qt::Key_Control, ViewerKey::Ctrl}, KeyCase{"S", Qt::Key_S, ViewerKey::S},
                      KeyCase{"M", Qt::Key_M, ViewerKey::M}, KeyCase{"W", Qt::Key_W, ViewerKey::W},
                      // Keys near the mapped ones that do nothing.
                      KeyCase{"Shift", Qt::Key_Shift, ViewerKey::Other}, KeyCase{"Alt", Qt::Key_Alt, ViewerKey::Other},
                      KeyCase{"Meta", Qt::Key_Meta, ViewerKey::Other},
                      KeyCase{"Return", Qt::Key_Return, ViewerKey::Other}, KeyCase{"A", Qt::Key_A, ViewerKey::Other},
                      KeyCase{"PageUp", Qt::Key_PageUp, ViewerKey::Other},
                      // Qt's codes for S, M and W are the ASCII capitals, the same codes as the
                      // Windows keys; the lower-case letters are no key codes of their own.
                      KeyCase{"LowerS", 's', ViewerKey::Other}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer
