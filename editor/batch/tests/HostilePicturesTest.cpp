// Pictures that claim more than they hold, cut short, or that are no files at all, where the
// editor's batch mode reads one: a palette (`palette SLOT PATH`) and a heightmap to import. Each is
// refused with its reason and the file's name, within 100 MB of a clean load and a time limit, in
// a child process so that a regression fails the case instead of taking the machine's memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "editor/batch/BatchHost.h"
#include "editor/batch/BatchSession.h"
#include "editor/batch/HeightmapInterchange.h"
#include "editor/batch/ScriptRunner.h"
#include "editor/document/tests/DocumentEdits.h"
#include "shared/testing/HostilePictures.h"
#include "shared/testing/ResourceLimits.h"

namespace orvalis::editor {
namespace {

using orvalis::testing::HostilePicture;
using orvalis::testing::PictureKind;
using testing::TempFolder;

constexpr uint64_t kBudget = 100 * orvalis::testing::kMegabyte;
constexpr unsigned kSeconds = 60;

// The decoders' own set-up is not counted against a case.
void DecodeAPicture() {
    TempFolder folder;
    const std::string png = orvalis::testing::hostile::Encoded(orvalis::testing::hostile::Noise(64), "PNG");
    testing::WriteBytes(folder / "good.png", png);
    LandscapeDocument doc;
    (void)ImportHeights(doc, folder / "good.png");
    for (const char* format : {"BMP", "JPEG"})
        (void)orvalis::testing::hostile::Encoded(orvalis::testing::hostile::Noise(8), format);
}

std::string RunInChild(const std::function<std::string()>& work) {
    const auto outcome = orvalis::testing::RunInChildWithin(kBudget, kSeconds, DecodeAPicture, work);
    return outcome.finished ? outcome.said : "stopped by its time limit: " + outcome.said;
}

class HostilePicturesTest : public ::testing::TestWithParam<HostilePicture> {
  protected:
    TempFolder folder_;
};

TEST_P(HostilePicturesTest, PaletteCommandRefusesItNamingTheFile) {
    const auto file = folder_ / "palette.bmp";
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(GetParam(), file));
    const std::string said = RunInChild([&] {
        std::FILE* errors = std::tmpfile();
        BatchHost host(nullptr);
        BatchSession session(folder_.path(), host, nullptr);
        std::istringstream script("palette 0 \"" + file.string() + "\"\n");
        const int status = RunScript(script, session, errors);
        std::rewind(errors);
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), errors));
        std::fclose(errors);
        return std::to_string(status) + " " + text;
    });
    const std::string& refusal = GetParam().refusal;
    const std::string reason = refusal == orvalis::testing::kNotAPicture ? "is not a readable picture" : refusal;
    EXPECT_EQ(said, "1 line 1: palette: " + file.string() + " " + reason + "\n");
}

// A heightmap is read as a PNG, whatever it holds; the document is left as it was.
TEST_P(HostilePicturesTest, HeightmapImportRefusesItNamingTheFile) {
    const auto file = folder_ / "heights.png";
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(GetParam(), file));
    const std::string said = RunInChild([&] {
        LandscapeDocument doc;
        WriteHeightAt(doc, 1234, 42.5f);
        auto imported = ImportHeights(doc, file);
        if (doc.Landscape()[1234].height != 42.5f) return std::string("the document changed");
        return imported ? std::string("imported") : imported.error().description;
    });
    const HostilePicture& p = GetParam();
    if (p.kind != PictureKind::Bytes) {
        EXPECT_EQ(said, "Path/File access error: " + file.string() + " " + p.refusal);
        return;
    }
    // GDAL's PNG reader gives its own reason after the file's name, or the claim is refused first.
    const bool named = said.starts_with("Cannot read " + file.string() + " as an elevation raster: ") ||
                       said.starts_with("Cannot import heights.png: it claims ") ||
                       said.starts_with("An elevation raster has one band; heights.png has ");
    EXPECT_TRUE(named) << said;
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePicturesTest, ::testing::ValuesIn(orvalis::testing::HostilePictureClasses()),
                         [](const auto& info) { return std::string(info.param.name); });

// A raw heightmap that is no file is refused as a PNG one is, at once.
class HostileRawHeightmapTest : public HostilePicturesTest {};

TEST_P(HostileRawHeightmapTest, IsRefusedAtOnce) {
    const auto file = folder_ / "heights.r32";
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(GetParam(), file));
    const std::string said = RunInChild([&] {
        LandscapeDocument doc;
        auto imported = ImportHeights(doc, file);
        return imported ? std::string("imported") : imported.error().description;
    });
    EXPECT_EQ(said, "Path/File access error: " + file.string() + " " + GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(FilesThatAreNotFiles, HostileRawHeightmapTest,
                         ::testing::ValuesIn(orvalis::testing::FilesThatAreNotFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::editor
