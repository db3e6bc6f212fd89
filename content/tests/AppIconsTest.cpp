// The menu icons: each theme size is the picture at that size inside its rounded box, and the SVG
// shows what the PNGs show (rasterised by librsvg, as desktops draw it).
#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>

#include <fstream>

#include "content/generators/AppIcons.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"
#include "tests/e2e/ImageComparison.h"

namespace orvalis::content {
namespace {

struct IconCase {
    const char* name;
    IconArt (*art)();
};

class MenuIcon : public ::testing::TestWithParam<IconCase> {};

// The picture over an opaque ground, so the comparison sees what a menu shows.
QImage OnGround(const QImage& icon) {
    QImage ground(icon.size(), QImage::Format_RGB32);
    ground.fill(QColor(128, 128, 128));
    QPainter painter(&ground);
    painter.drawImage(0, 0, icon);
    return ground;
}

TEST_P(MenuIcon, EverySizeIsOpaqueInsideItsBoxAndClearInTheCorners) {
    const IconArt icon = GetParam().art();
    for (const int size : kIconSizes) {
        const QImage picture = DrawIcon(icon, size);
        ASSERT_EQ(picture.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(picture.pixel(size - 1, size - 1)), 0) << size;
        EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255) << size;
        EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 10 + 1)), 255) << size; // the box reaches near the edge
    }
}

TEST_P(MenuIcon, TheSvgShowsWhatThePngShows) {
    const IconArt icon = GetParam().art();
    const orvalis::testing::TempFolder folder;
    const auto svg = folder.Write("icon.svg", IconSvg(icon));
    const auto png = folder / "svg.png";
    QProcess rasterise;
    rasterise.start("rsvg-convert", {"-w", "256", "-h", "256", "-o", QString::fromStdString(png.string()),
                                     QString::fromStdString(svg.string())});
    ASSERT_TRUE(rasterise.waitForFinished(120000)) << "rsvg-convert (librsvg2-bin) did not run";
    ASSERT_EQ(rasterise.exitCode(), 0) << rasterise.readAllStandardError().toStdString();
    const QImage fromSvg(QString::fromStdString(png.string()));
    const auto difference = e2e::CompareImages(OnGround(fromSvg), OnGround(DrawIcon(icon, 256)));
    EXPECT_TRUE(e2e::WithinTolerance(difference)) << e2e::Describe(difference);
}

TEST(MenuIcons, AreTwoDifferentPictures) {
    const auto difference = e2e::CompareImages(DrawIcon(ViewerIcon(), 64), DrawIcon(EditorIcon(), 64));
    EXPECT_GT(difference.meanDifference, 20);
    EXPECT_NE(ViewerIcon().name, EditorIcon().name);
}

INSTANTIATE_TEST_SUITE_P(Programs, MenuIcon,
                         ::testing::Values(IconCase{"Viewer", ViewerIcon}, IconCase{"Editor", EditorIcon}),
                         orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::content
