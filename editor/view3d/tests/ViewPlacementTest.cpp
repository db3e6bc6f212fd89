#include "editor/view3d/ViewPlacement.h"

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

struct PlacementCase {
    const char* name;
    QRect screen;   // the free area
    QRect editor;   // the editor's frame; invalid: none
    QMargins frame; // what the window system adds around the view
    QRect placed;   // the view's client geometry
    QRect spare;    // the part of the editor without controls; invalid: none
};

class ViewPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ViewPlacementTest, OpensWhollyOnTheScreenBesideTheEditorWhereThereIsRoom) {
    const PlacementCase& c = GetParam();
    const QRect placed = PlaceBeside(c.editor, QSize(640, 480), c.frame, c.screen, c.spare);
    EXPECT_EQ(placed, c.placed);
    EXPECT_TRUE(c.screen.contains(placed.marginsAdded(c.frame))) << "off the screen";
}

const QRect kEditor(0, 0, 724, 560); // the editor's frame as it opens at the screen's corner

INSTANTIATE_TEST_SUITE_P(
    Screens, ViewPlacementTest,
    ::testing::Values(
        PlacementCase{"RoomOnTheRight", {0, 0, 1920, 1080}, kEditor, {}, {732, 0, 640, 480}},
        // 556 pixels are left beside the editor: the view narrows to them, keeping its shape.
        PlacementCase{"LessRoomOnTheRight", {0, 0, 1280, 1024}, kEditor, {}, {732, 0, 548, 411}},
        PlacementCase{"FramedBesideTheEditor", {0, 0, 1920, 1080}, kEditor, {4, 24, 4, 4}, {736, 24, 640, 480}},
        PlacementCase{"RoomOnTheLeftOnly", {0, 0, 1920, 1080}, {1100, 100, 724, 560}, {}, {452, 100, 640, 480}},
        // No room on either side: over the editor, as far right as the screen allows.
        PlacementCase{"SmallScreen", {0, 0, 800, 600}, kEditor, {}, {160, 0, 640, 480}},
        PlacementCase{
            "SmallScreenWithAPanel", {0, 32, 800, 568}, {0, 32, 724, 560}, {2, 20, 2, 2}, {158, 52, 640, 480}},
        // No room beside the editor: over its preview, shrunk to it, leaving menus and panels free.
        PlacementCase{"SmallScreenOverThePreview", {0, 0, 800, 600}, kEditor, {}, {2, 22, 500, 375}, {2, 22, 500, 500}},
        PlacementCase{"SmallScreenOverAFramedPreview",
                      {0, 0, 800, 600},
                      kEditor,
                      {2, 20, 2, 2},
                      {4, 42, 496, 367},
                      {2, 22, 500, 500}},
        // A preview too small for the smallest view: as before, as far right as the screen allows.
        PlacementCase{"SmallScreenTinyPreview", {0, 0, 800, 600}, kEditor, {}, {160, 0, 640, 480}, {2, 22, 300, 200}},
        // Smaller than the view itself: the view shrinks to the screen.
        PlacementCase{"TinyScreen", {0, 0, 600, 400}, {0, 0, 600, 400}, {}, {0, 0, 600, 400}},
        // An editor low on the screen: the view moves up to stay on it.
        PlacementCase{"EditorLowOnTheScreen", {0, 0, 1920, 1080}, {0, 900, 724, 560}, {}, {732, 600, 640, 480}},
        PlacementCase{"SecondScreen", {1920, 0, 1280, 1024}, {1920, 0, 724, 560}, {}, {2652, 0, 548, 411}},
        PlacementCase{"NoEditor", {0, 0, 1280, 1024}, {}, {}, {320, 272, 640, 480}}),
    orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::editor
