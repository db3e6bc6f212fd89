/*
 * Saves and opens landscape packages with SaveLandscape and OpenLandscape, then checks the archive
 * bytes, the document and the messages given to the host. A typical test builds a SampleDocument,
 * saves it into its own TempFolder, and reads the zip members directly or opens the package into a
 * second document. RecordingHost keeps messages, progress and object lines, so a failure can be
 * matched by number, text and icon. One table lists malformed packages, another lists object
 * positions up to the limits of float. The last test calls PrepareLandscapePackage directly and
 * compares packing on one thread with packing on four.
 */
#include "editor/document/LandscapeFile.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <limits>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/document/tests/RecordingHost.h"
#include "editor/document/tests/SampleDocument.h"
#include "shared/Package.h"
#include "shared/PackageWriteFault.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"
#include "shared/testing/ZipReader.h"
#include "shared/testing/ZipWriter.h"

namespace orvalis::editor {
namespace {

using orvalis::testing::ReadBytes;
using orvalis::testing::TempFolder;
using orvalis::testing::WriteBytes;
using testing::RecordingHost;

const char kSaved[] = "File was saved successfully";
// The error number follows the bullet directly here, while the open text puts a label before the
// number and another before the description. Messages are compared byte for byte, carriage returns
// included.
const char kSaveError[] = "An error occured whilst saving, corrupt or invalid data may have been written.\r• ";
const char kOpenError[] = "An error occured whilst Loading, corrupt or invalid data may have been loaded.\r• Number: ";

using testing::SampleDocument;

std::string Member(const std::filesystem::path& package, const std::string& name) {
    return orvalis::testing::ReadZipMember(package, name);
}

// Member names come from the package's file name: the height map has that very name, the settings
// add _CONFIG_ and the object list adds _XLIST_.
TEST(SaveLandscape, WritesMembersByteForByte) {
    TempFolder folder;
    LandscapeDocument doc = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, folder / "hills.lnd", host));
    const auto package = folder / "hills.lnd";

    // Thirteen lines: fog red, green and blue, water alpha, red, green and blue, level, roughness,
    // then four sky textures. Numbers have a space on each side, names have none.
    EXPECT_EQ(Member(package, "hills.lnd_CONFIG_"), " 11 \r\n 22 \r\n 33 \r\n 128 \r\n 1 \r\n 2 \r\n 3 \r\n "
                                                    "12 \r\n 2.5 \r\nn.bmp\r\ne.bmp\r\ns.bmp\r\nw.bmp\r\n");
    // After the mesh name come x, height, y and scale. The deleted rock.x is left out, so the
    // count is 2 and not 3. Object heights are the ground's before it is scaled to 255, hence
    // 10.25 and 499.5 on the plane h = x.
    EXPECT_EQ(Member(package, "hills.lnd_XLIST_"), " 2 \r\ntree.x\r\n 10.25 \r\n 10.25 \r\n 20.5 \r\n 1 "
                                                   "\r\nhut.x\r\n 499.5 \r\n 499.5 \r\n 1 \r\n .5 \r\n");
    const std::string heightMap = Member(package, "hills.lnd");
    // Each of the 500 × 500 points takes 7 bytes: one for the height and two for each normal
    // component, low byte first, in units of 1/10000. Point (x, y) starts at 7 × (x + 500 × y),
    // and −7071 is E461 in hex, stored as 61 E4.
    ASSERT_EQ(heightMap.size(), 1750000u);
    // Point (250, 7): height 250 × 255 / 499 = 127.75 → 128, normal (−7071, 7071, 0).
    EXPECT_EQ(heightMap.substr(7 * (250 + 500 * 7), 7), std::string("\x80\x61\xE4\x9F\x1B\x00\x00", 7));
    // Point (499, 0): height 255, zero normal on the first row.
    EXPECT_EQ(heightMap.substr(7 * 499, 7), std::string("\xFF\x00\x00\x00\x00\x00\x00", 7));
}

TEST(SaveLandscape, ReportsSuccessAndNormalisesTheDocument) {
    TempFolder folder;
    LandscapeDocument doc;
    // The highest point sets the scale: 255 / 127.5 = 2, so 127.5 becomes 255 and 10 becomes 20.
    WriteHeight(doc, 3, 3, 127.5f);
    WriteHeight(doc, 4, 3, 10.0f);
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, folder / "a.lnd", host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, kSaved);
    EXPECT_EQ(host.messages[0].title, "ridgewright");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(host.progress.back(), 0.0f);
    // Saving scales the caller's document as well, so the heights in memory agree with those in
    // the file.
    EXPECT_EQ(doc.height(3, 3), 255.0f);
    EXPECT_EQ(doc.height(4, 3), 20.0f);
    const std::string heightMap = Member(folder / "a.lnd", "a.lnd");
    EXPECT_EQ(static_cast<uint8_t>(heightMap[7 * (3 + 500 * 3)]), 255);
    EXPECT_EQ(static_cast<uint8_t>(heightMap[7 * (4 + 500 * 3)]), 20);
    // The package must be the sole entry, which rules out a temporary file left behind.
    EXPECT_EQ(folder.entries(), std::set<std::string>{"a.lnd"});
}

TEST(OpenLandscape, ReadsBackWhatWasSaved) {
    TempFolder folder;
    LandscapeDocument saved = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(saved, folder / "hills.lnd", host));

    LandscapeDocument doc;
    RecordingHost openHost;
    ASSERT_TRUE(OpenLandscape(doc, folder / "hills.lnd", openHost));
    EXPECT_TRUE(openHost.messages.empty());
    // A height travels as one byte, so its fraction is lost: 250 is scaled to about 127.755 in the
    // saved document and comes back as 128.
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            ASSERT_EQ(doc.height(x, y), std::nearbyint(saved.height(x, y))) << x << "," << y;
    // Saving leaves the normal in the document at full float precision, while the opened document
    // has the four decimals that were stored: −7071 / 10000 = −0.7071.
    EXPECT_NEAR(saved.cell(250, 7).normalX, -0.70710677f, 1e-6f);
    EXPECT_EQ(doc.cell(250, 7).normalX, -0.7071f);
    EXPECT_EQ(doc.cell(250, 7).normalY, 0.7071f);
    EXPECT_EQ(doc.Settings().WaterLevel, 12.0f);
    // Roughness was written as 2.5 and comes back as 2, so this setting does not keep its fraction
    // through a save and an open.
    EXPECT_EQ(doc.Settings().WaterRoughness, 2.0f);
    EXPECT_EQ(doc.Settings().waterAlpha, 128);
    EXPECT_EQ(doc.Settings().fogBlue, 33);
    EXPECT_EQ(doc.Settings().SkyTextureNames[3], "w.bmp");

    ASSERT_EQ(doc.ObjectCount(), 2);
    // Numbering starts at 1 and slot 0 holds no object, so two objects need three entries. hut.x
    // was object 3 before the save and is now 2, because the deleted object was not written.
    ASSERT_EQ(doc.Objects().size(), 3u);
    EXPECT_EQ(doc.Objects()[1].meshFile, "tree.x");
    EXPECT_EQ(doc.Objects()[2].meshFile, "hut.x");
    EXPECT_EQ(doc.Objects()[2].x, 499.5f);
    EXPECT_EQ(doc.Objects()[2].height, 499.5f);
    EXPECT_EQ(doc.Objects()[2].scale, 0.5f);
    EXPECT_EQ(doc.Objects()[2].inUse, kTrue);
    EXPECT_EQ(openHost.objectLines, (std::vector<std::string>{"Object: 1", "Object: 2"}));
    EXPECT_EQ(openHost.previews, 1);
}

TEST(OpenLandscape, UndoRightAfterOpenChangesNothing) {
    TempFolder folder;
    LandscapeDocument saved = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(saved, folder / "hills.lnd", host));

    LandscapeDocument doc;
    WriteCells(doc, [&](LandscapeCell& cell) { cell.height = 77.0f; });
    doc.TakeUndoSnapshot(); // heights from before the open, which must not come back
    ASSERT_TRUE(OpenLandscape(doc, folder / "hills.lnd", host));
    // The restore must yield the opened heights, so OpenLandscape has to deal with the older
    // snapshot as well as the ground; otherwise the 77s would return.
    doc.RestoreUndoSnapshot();
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            ASSERT_EQ(doc.height(x, y), std::nearbyint(saved.height(x, y))) << x << "," << y;
}

TEST(OpenLandscape, LeavesAPackageInTheProgramFolderIntact) {
    TempFolder programFolder;
    // The height map member is also called hills.lnd, so unpacking the members beside the package
    // would overwrite it. The second open shows that the first one left the package usable.
    const auto package = programFolder / "hills.lnd";
    LandscapeDocument doc = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, package, host));
    const std::string before = ReadBytes(package);
    ASSERT_TRUE(OpenLandscape(doc, package, host));
    ASSERT_TRUE(OpenLandscape(doc, package, host));
    EXPECT_EQ(ReadBytes(package), before);
    EXPECT_EQ(programFolder.entries(), std::set<std::string>{"hills.lnd"});
}

TEST(SaveLandscape, ReplacesAnExistingPackage) {
    TempFolder folder;
    const auto package = folder / "hills.lnd";
    LandscapeDocument doc = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, package, host));
    // 99 differs from the sample's 11, so the reopened value tells which of the two saves is in
    // the file.
    WriteSettings(doc, [&](WorldSettings& s) { s.fogRed = 99; });
    ASSERT_TRUE(SaveLandscape(doc, package, host));
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
    LandscapeDocument reopened;
    ASSERT_TRUE(OpenLandscape(reopened, package, host));
    EXPECT_EQ(reopened.Settings().fogRed, 99);
}

// Runs one failing save for each write step. An injected fault stays set until it is cleared, so
// TearDown clears it even when an exception leaves the test body early; otherwise it would carry
// over into later tests.
class FailingSave : public ::testing::TestWithParam<PackageWriteStep> {
  protected:
    void TearDown() override { SetPackageWriteFault(PackageWriteStep::None); }
};

TEST_P(FailingSave, ReportsTheErrorAndKeepsTheOldPackage) {
    TempFolder folder;
    const auto package = folder / "hills.lnd";
    LandscapeDocument doc = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, package, host));
    // A good first save gives the reference bytes. Whichever step of the second save fails, the
    // old package must keep these bytes and no temporary file may remain.
    const std::string before = ReadBytes(package);

    WriteSettings(doc, [&](WorldSettings& s) { s.fogRed = 99; });
    SetPackageWriteFault(GetParam());
    RecordingHost failing;
    EXPECT_FALSE(SaveLandscape(doc, package, failing));
    SetPackageWriteFault(PackageWriteStep::None);

    ASSERT_EQ(failing.messages.size(), 1u);
    // With position 0, rfind can match nowhere but at the start, so this is a prefix test.
    EXPECT_EQ(failing.messages[0].text.rfind(kSaveError, 0), 0u) << failing.messages[0].text;
    EXPECT_NE(failing.messages[0].text.find("\r• "), std::string::npos);
    EXPECT_EQ(failing.messages[0].title, "Error");
    EXPECT_EQ(failing.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(ReadBytes(package), before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

INSTANTIATE_TEST_SUITE_P(EachStep, FailingSave,
                         ::testing::Values(PackageWriteStep::BuildArchive, PackageWriteStep::CreateTemporary,
                                           PackageWriteStep::WriteTemporary, PackageWriteStep::Replace),
                         ::orvalis::testing::ByWriteStep());

TEST(SaveLandscape, IntoAFolderThatIsAFileShowsTheSaveError) {
    TempFolder folder;
    // A regular file stands where the path needs a folder, so the package cannot be created below
    // it.
    WriteBytes(folder / "plain", "x");
    LandscapeDocument doc;
    RecordingHost host;
    EXPECT_FALSE(SaveLandscape(doc, folder / "plain" / "a.lnd", host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text.rfind(kSaveError + std::to_string(ErrorNumber::PathNotFound) + "\r• ", 0), 0u)
        << host.messages[0].text;
}

// Bad packages: the open error, the document as it was, the file as it was.
struct BadOpen {
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the table's lambdas must not capture anything or they would no
    // longer convert to it.
    void (*make)(const std::filesystem::path& package);
    int32_t error;
};

void WriteMembers(const std::filesystem::path& package, std::string heightMap, std::string settings,
                  std::string objects) {
    // The member names are fixed to hills.lnd, so the package passed in needs that file name too,
    // as the test below gives it.
    orvalis::testing::WriteZip(package, {{"hills.lnd", std::move(heightMap)},
                                         {"hills.lnd_CONFIG_", std::move(settings)},
                                         {"hills.lnd_XLIST_", std::move(objects)}});
}

// One value per line in the order SaveLandscape writes them, the last four being texture names.
const std::string kGoodSettings = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\na\r\nb\r\nc\r\nd\r\n";
// A count, then five lines for each object: mesh file, x, height, y and scale.
const std::string kGoodObjects = " 1 \r\nx.x\r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n";

// After the first row, which is no archive, each row spoils one thing and keeps the rest well
// formed, so the expected number belongs to one particular check. A full height map is 1,750,000
// bytes, against the 1000 of the short one.
const BadOpen kBadOpens[] = {
    {"NotAnArchive", [](const auto& p) { WriteBytes(p, "just text"); }, ErrorNumber::InvalidFileFormat},
    {"ShortHeightMap", [](const auto& p) { WriteMembers(p, std::string(1000, '\1'), kGoodSettings, kGoodObjects); },
     ErrorNumber::InvalidFileFormat},
    {"SettingOutOfRange",
     [](const auto& p) {
         // The eighth line is the water level, and 300 there is out of range.
         WriteMembers(p, std::string(1750000, '\1'),
                      "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n300\r\n9\r\na\r\nb\r\nc\r\nd\r\n", kGoodObjects);
     },
     ErrorNumber::Overflow},
    {"CountNotANumber", [](const auto& p) { WriteMembers(p, std::string(1750000, '\1'), kGoodSettings, "two\r\n"); },
     ErrorNumber::TypeMismatch},
    {"CountNegative", [](const auto& p) { WriteMembers(p, std::string(1750000, '\1'), kGoodSettings, "-2\r\n"); },
     ErrorNumber::SubscriptOutOfRange},
    {"CountBeyondLines",
     [](const auto& p) {
         // The count promises three objects, or fifteen lines, but five follow, so the input ends
         // where the second object should begin.
         WriteMembers(p, std::string(1750000, '\1'), kGoodSettings, " 3 \r\nx.x\r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n");
     },
     ErrorNumber::InputPastEndOfFile},
    {"MissingObjectList",
     [](const auto& p) {
         // The zip itself is valid. A missing member is reported with the same number as a missing
         // package.
         orvalis::testing::WriteZip(p,
                                    {{"hills.lnd", std::string(1750000, '\1')}, {"hills.lnd_CONFIG_", kGoodSettings}});
     },
     ErrorNumber::FileNotFound},
    {"MemberOutsideTheFolder",
     [](const auto& p) {
         // The three expected members are all present; the extra name that climbs out of the
         // folder is enough to refuse the whole package.
         orvalis::testing::WriteZip(p, {{"hills.lnd", std::string(1750000, '\1')},
                                        {"hills.lnd_CONFIG_", kGoodSettings},
                                        {"hills.lnd_XLIST_", kGoodObjects},
                                        {"../evil.txt", "x"}});
     },
     ErrorNumber::InvalidFileFormat},
};

class OpenBadPackage : public ::testing::TestWithParam<BadOpen> {};

TEST_P(OpenBadPackage, ShowsTheOpenErrorAndChangesNothing) {
    TempFolder folder;
    const auto package = folder / "hills.lnd";
    GetParam().make(package);
    const std::string before = ReadBytes(package);

    // This document is not saved first, so its heights are still the unscaled 0 to 499, and a
    // partly applied open would show when compared with a fresh sample.
    LandscapeDocument doc = SampleDocument();
    // A uniform 5 matches neither the sample's ground nor the package, so a snapshot taken or
    // dropped during the failed open would be noticed.
    WriteUndoHeights(doc, std::vector<float>(kCells, 5.0f));
    const LandscapeDocument original = SampleDocument();
    RecordingHost host;
    EXPECT_FALSE(OpenLandscape(doc, package, host));
    EXPECT_EQ(doc.UndoHeights(), std::vector<float>(kCells, 5.0f));

    ASSERT_EQ(host.messages.size(), 1u);
    const std::string expectedStart = kOpenError + std::to_string(GetParam().error) + "\r• Description: ";
    EXPECT_EQ(host.messages[0].text.rfind(expectedStart, 0), 0u) << host.messages[0].text;
    // Being longer than the expected start means that some description follows the label.
    EXPECT_GT(host.messages[0].text.size(), expectedStart.size());
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.previews, 0);

    for (int i = 0; i < kCells; ++i) ASSERT_EQ(doc.Landscape()[i].height, original.Landscape()[i].height);
    EXPECT_EQ(doc.Settings().WaterRoughness, 2.5f);
    EXPECT_EQ(doc.Settings().SkyTextureNames, original.Settings().SkyTextureNames);
    // The count still includes deleted slot 2, which keeps its place with inUse cleared.
    EXPECT_EQ(doc.ObjectCount(), 3);
    EXPECT_EQ(doc.Objects()[2].inUse, kFalse);
    EXPECT_EQ(ReadBytes(package), before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

INSTANTIATE_TEST_SUITE_P(Table, OpenBadPackage, ::testing::ValuesIn(kBadOpens),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever an opened package holds (any finite number), saving it again gives a package the
// editor can open: ground heights stay finite however far outside the field an object stands.
struct ExtremePosition {
    const char* name;
    float x, y, scale;
};

constexpr float kMax = std::numeric_limits<float>::max();
// The smallest positive float, far below the normal range, which tests numbers with very long
// exponents in the text.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// The far values lie at or near the float limit of about 3.4e38. JustOutside is a quarter step
// beyond the field, which runs from 0 to 500 on each axis.
const ExtremePosition kExtremePositions[] = {
    {"FarPositiveX", 3.4e38f, 10.0f, 1.0f},    {"FarNegativeX", -3.4e38f, 10.0f, 1.0f},
    {"LargestBothAxes", kMax, kMax, kMax},     {"LowestBothAxes", -kMax, -kMax, -kMax},
    {"FarOppositeCorners", kMax, -kMax, 1.0f}, {"Subnormal", kTiny, -kTiny, kTiny},
    {"JustOutside", 500.25f, -0.25f, 2.0f},    {"Million", 1e6f, 1e6f, 1e-6f},
};

class SaveExtremePosition : public ::testing::TestWithParam<ExtremePosition> {};

TEST_P(SaveExtremePosition, RoundTripsAndKeepsHeightsFinite) {
    TempFolder folder;
    LandscapeDocument doc = SampleDocument();
    // Slopes steeper than 1, so the plane extended to a position near the float range overflows.
    WriteHeights(doc, [&](int x, int y) { return float(2 * x + 3 * y); });
    // Object 1 takes the extreme values while object 3 keeps its sample position, so an ordinary
    // object is checked beside it.
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.x = GetParam().x; });
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.y = GetParam().y; });
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.scale = GetParam().scale; });
    RecordingHost host;
    EXPECT_TRUE(SaveLandscape(doc, folder / "far.lnd", host));
    ASSERT_EQ(host.messages.size(), 1u);
    ASSERT_EQ(host.messages[0].text, kSaved);
    EXPECT_TRUE(std::isfinite(doc.Objects()[1].height));
    EXPECT_TRUE(std::isfinite(doc.Objects()[3].height));

    LandscapeDocument back;
    RecordingHost openHost;
    ASSERT_TRUE(OpenLandscape(back, folder / "far.lnd", openHost))
        << (openHost.messages.empty() ? "" : openHost.messages[0].text);
    ASSERT_EQ(back.ObjectCount(), 2);
    // Seven significant digits travel.
    auto near = [](float expected) { return std::fabs(expected) * 1e-6f; };
    // The tolerance is a millionth of the value: 1 for a position of 1e6. For the smallest
    // subnormal the product underflows to 0, so that value must come back exactly.
    EXPECT_NEAR(back.Objects()[1].x, GetParam().x, near(GetParam().x));
    EXPECT_NEAR(back.Objects()[1].y, GetParam().y, near(GetParam().y));
    EXPECT_NEAR(back.Objects()[1].scale, GetParam().scale, near(GetParam().scale));
    EXPECT_NEAR(back.Objects()[1].height, doc.Objects()[1].height, near(doc.Objects()[1].height));
    // And the package saved again from what was opened opens once more.
    RecordingHost againHost;
    // This save starts from values already rounded once by the text form, and it replaces the
    // package they were read from.
    ASSERT_TRUE(SaveLandscape(back, folder / "far.lnd", againHost));
    LandscapeDocument third;
    EXPECT_TRUE(OpenLandscape(third, folder / "far.lnd", againHost));
}

INSTANTIATE_TEST_SUITE_P(Table, SaveExtremePosition, ::testing::ValuesIn(kExtremePositions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveLandscape, PositionsOutsideTheFieldTakeTheNearestEdgeOfThePlane) {
    TempFolder folder;
    LandscapeDocument doc = SampleDocument(); // height = x
    // The field ends at 500, one step past the last column, 499, so the far object gets 500 and
    // not 499.
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.x = 1e30f; });
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.y = 7.0f; });
    WriteObject(doc, 3, [&](ObjectEntry& o) { o.x = -1e30f; });
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, folder / "a.lnd", host));
    // Worked out by hand on the plane h = x: at x = 500 it is 500, at x = 0 it is 0, before the
    // save scales heights by 255 / 499.
    EXPECT_FLOAT_EQ(doc.Objects()[1].height, 500.0f);
    EXPECT_FLOAT_EQ(doc.Objects()[3].height, 0.0f);
}

// Heights no import lets in (they overflow the normals) still fail the save with the cell named.
TEST(SaveLandscape, AnOverflowingNormalNamesItsCell) {
    TempFolder folder;
    LandscapeDocument doc;
    // 2e38 is a finite float, but twice that is already beyond the limit of about 3.4e38, so the
    // arithmetic behind the normals overflows.
    WriteHeight(doc, 461, 7, 2e38f);
    RecordingHost host;
    EXPECT_FALSE(SaveLandscape(doc, folder / "a.lnd", host));
    ASSERT_EQ(host.messages.size(), 1u);
    // Matching the start and the end leaves the component and its printed value open while still
    // fixing the error number and the cell.
    EXPECT_TRUE(host.messages[0].text.starts_with(std::string(kSaveError) + "6\r• Overflow: normal component "))
        << host.messages[0].text;
    EXPECT_TRUE(host.messages[0].text.ends_with(" does not fit an integer at x 461, y 7")) << host.messages[0].text;
    EXPECT_TRUE(folder.entries().empty());
}

TEST(SaveLandscape, ANumberTheReaderWouldRefuseIsTheSaveError) {
    TempFolder folder;
    LandscapeDocument doc = SampleDocument();
    // The message gives the slot in the document, 3, although with object 2 deleted this one would
    // be second in the saved list.
    WriteObject(doc, 3, [&](ObjectEntry& o) { o.scale = std::numeric_limits<float>::infinity(); });
    RecordingHost host;
    EXPECT_FALSE(SaveLandscape(doc, folder / "a.lnd", host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, std::string(kSaveError) + "6\r• Overflow: object 3 has a position, height or "
                                                               "scale that is not a number");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(folder.entries().empty());
}

TEST(SaveLandscape, ARefusedReadOnlyPackageShowsTheSaveErrorAndStays) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    LandscapeDocument doc = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, path, host));
    const std::string before = ReadBytes(path);
    // On POSIX systems a rename can replace a read-only file if its folder is writable, so the
    // refusal has to come from looking at the file's own permissions.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    WriteSettings(doc, [&](WorldSettings& s) { s.fogRed = 99; });
    RecordingHost second;
    EXPECT_FALSE(SaveLandscape(doc, path, second));
    ASSERT_EQ(second.messages.size(), 1u);
    EXPECT_EQ(second.messages[0].text,
              std::string(kSaveError) + "75\r• Path/File access error: " + path.string() + " is read-only");
    EXPECT_EQ(second.messages[0].title, "Error");
    EXPECT_TRUE(ReadBytes(path) == before);
}

TEST(SaveLandscape, ThroughALinkKeepsTheLinkAndOpensThroughIt) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "elsewhere");
    // The target does not exist yet, so the save has to create the package at the far end of the
    // link. Both ends are named hills.lnd, which keeps the member names the same through either
    // path.
    std::filesystem::create_symlink(folder / "elsewhere" / "hills.lnd", folder / "hills.lnd");
    LandscapeDocument doc = SampleDocument();
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, folder / "hills.lnd", host));
    // Renaming a finished file onto the link itself would leave a regular file here and nothing in
    // the other folder.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "hills.lnd"));
    LandscapeDocument back;
    EXPECT_TRUE(OpenLandscape(back, folder / "hills.lnd", host));
    EXPECT_TRUE(OpenLandscape(back, folder / "elsewhere" / "hills.lnd", host));
    EXPECT_EQ(back.Settings().fogRed, 11);
}

TEST(OpenLandscape, MissingPackageIsFileNotFound) {
    TempFolder folder;
    LandscapeDocument doc;
    RecordingHost host;
    EXPECT_FALSE(OpenLandscape(doc, folder / "none.lnd", host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(
        host.messages[0].text.rfind(kOpenError + std::to_string(ErrorNumber::FileNotFound) + "\r• Description: ", 0),
        0u);
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

// Packed in bands side by side, the package and the document are those of the column-by-column
// packing, and a failure names the same cell: the first in column order.
TEST(PrepareLandscapePackage, BandsPackAsTheColumnOrderDoes) {
    // A thread count of 1 gives the serial packing that the banded one is measured against.
    const auto prepare = [](LandscapeDocument& doc, int threads) {
        NullEditorHost host;
        return PrepareLandscapePackage(doc, host, threads);
    };
    // Each packing gets its own document, because the heights left in the document are compared as
    // well as the package.
    LandscapeDocument serial = testing::SampleDocument(), banded = testing::SampleDocument();
    const auto one = prepare(serial, 1), four = prepare(banded, 4);
    ASSERT_TRUE(one.ok() && four.ok());
    // Comparing the encoded members checks the exact bytes that would go into the archive.
    EXPECT_EQ(EncodeHeightMapMember(one->cells), EncodeHeightMapMember(four->cells));
    for (int k = 0; k < kCells; ++k) ASSERT_EQ(serial.Landscape()[k].height, banded.Landscape()[k].height) << k;
    EXPECT_EQ(EncodeObjectListMember(one->objects), EncodeObjectListMember(four->objects));

    for (LandscapeDocument* doc : {&serial, &banded}) {
        // Four equal bands hold 125 columns each, so x 140 falls in the second and x 461 in the
        // last, and both can fail independently. Column order must report (140, 300), whereas row
        // order would reach (461, 7) first.
        WriteHeight(*doc, 461, 7, 2e38f); // the last band
        WriteHeight(*doc, 140, 300, 2e38f);
    }
    const auto failedOne = prepare(serial, 1), failedFour = prepare(banded, 4);
    ASSERT_FALSE(failedOne.ok());
    ASSERT_FALSE(failedFour.ok());
    EXPECT_TRUE(failedOne.error().description.ends_with(" at x 140, y 300")) << failedOne.error().description;
    EXPECT_EQ(failedFour.error().description, failedOne.error().description);
}

} // namespace
} // namespace orvalis::editor
