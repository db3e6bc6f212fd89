// Palette slots and the texture render through the real executable.
#include <gtest/gtest.h>

#include <QImage>

#include "BatchRun.h"

namespace orvalis::editor {
namespace {

using testing::BatchWorkspace;

// Checks the palette and texture commands by running scripts in a fresh workspace, then looking at
// the messages and at the tiles left on disk. Pictures are put in the work folder first, since
// scripts name them relative to it, while tiles are expected in a named folder under tex in the
// program folder. This helper counts the tiles directly inside such a folder.
int BitmapsIn(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.path().extension() == ".bmp";
    return count;
}

TEST(BatchTextureScript, WritesTheTilesUnderTheProgramFolder) {
    BatchWorkspace ws;
    QImage grass(16, 16, QImage::Format_RGB32);
    grass.fill(QColor(20, 160, 30));
    ASSERT_TRUE(grass.save(QString::fromStdString((ws / "grass.png").string())));
    const auto run = ws.run("apply \"Sharp Spherical\" iterations=10 variation=400 radius=80\n"
                            "palette 0 grass.png\ntexture hills\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Texture Generated Successfully"), std::string::npos) << run.out;
    // Stops the test here if the folder is missing, because the directory iterator in BitmapsIn
    // would throw.
    ASSERT_TRUE(std::filesystem::is_directory(ws.root() / "tex" / "hills"));
    EXPECT_EQ(BitmapsIn(ws.root() / "tex" / "hills"), 256);
}

TEST(BatchTextureScript, RefusesAPalettePictureThatCannotBeRead) {
    BatchWorkspace ws;
    testing::WriteBytes(ws / "broken.jpg", "no picture here");
    const auto run = ws.run("palette 2 missing.png\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "line 1: palette: " + (ws / "missing.png").string() + " is not a readable picture\n");
    // Unlike missing.png, this file exists but its bytes are no image, so decoding has to fail
    // too.
    const auto broken = ws.run("palette 2 broken.jpg\n");
    EXPECT_EQ(broken.status, 1);
}

TEST(BatchTextureScript, ReportsTheFailureMessageWhenTilesCannotBeSaved) {
    BatchWorkspace ws;
    // Without tex the render must report failure, not create the folder itself.
    std::filesystem::remove_all(ws.root() / "tex");
    const auto run = ws.run("texture hills\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "line 1: The Texture Could not be generated successfully: there is no tex folder in " +
                           ws.root().string() + "\n");
}

} // namespace
} // namespace orvalis::editor
