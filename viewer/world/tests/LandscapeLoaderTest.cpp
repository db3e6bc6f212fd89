/*
 * Drives the landscape loader with packages written to a temporary folder and with the same
 * members handed over in memory, then checks the world it returns. A shared fixture owns the
 * folder, the log, a recording screen and the last world loaded, and the later fixtures build on
 * it. Successful loads are compared with hand-worked values and with the progress reported.
 * Failing loads, taken from two tables of damaged input, must leave one error line in the log and
 * the fixture's world as it was.
 */
#include "viewer/world/LandscapeLoader.h"

#include <gtest/gtest.h>

#include "shared/testing/ZipWriter.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

using ::orvalis::viewer::testing::ReadBytes;

// Each value here is picked so that its decoded form can be told apart from its neighbours:
// heights change along both axes, the settings are nearly all different numbers, one mesh name is
// longer than 128 characters and the other much shorter. The tests below repeat the results as
// literals, so changing a number here means changing them there too.
LandscapePackage SamplePackage() {
    LandscapePackage package;
    package.cells.resize(kCellCount);
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x)
            package.cells[size_t(x + 500 * y)] = {uint8_t((x + 3 * y) % 256), int16_t(x % 100), 10000, int16_t(-7071)};
    package.settings = {10, 20, 30, 1, 2, 3, 128, 12.0f, 5.0f, {"sky1.bmp", "sky2.bmp", "sky3.jpg", "sky4.tga"}};
    package.objects = {{10.0f, 123.4f, 20.0f, 2.0f, std::string(130, 'a')}, {1.5f, 0.0f, 2.5f, 1.0f, "tree5"}};
    return package;
}

// Both loader entry points end in Take, so a test sees the outcome as a bool and reads the details
// from world, screen and the log in folder. The screen is never reset: a second load in the same
// test adds to its lines.
class LandscapeLoaderTest : public ::testing::Test {
  protected:
    bool Load(const std::filesystem::path& package) { return Take(LoadHeightMapDataEx(package, screen, debug)); }
    std::filesystem::path Write(const LandscapePackage& package, const std::string& name = "hills.lnd") {
        const auto path = folder.path() / name;
        EXPECT_TRUE(WritePackageFile(path, package).ok());
        return path;
    }

    ::orvalis::viewer::testing::TempFolder folder;
    // Declared after folder because members are built in that order and the log needs the folder's
    // path.
    clsDebug debug{folder.path()};
    ::orvalis::viewer::testing::RecordingScreen screen;
    // A failed load gives no world: the one before stays.
    bool Take(Result<LoadedWorld> loaded) {
        if (!loaded) return false;
        world = std::move(*loaded);
        return true;
    }

    // Changed only by a load that succeeds or by the test itself, so values set before a failing
    // load must still be there afterwards.
    LoadedWorld world;
};

TEST_F(LandscapeLoaderTest, DecodesCellsSettingsAndObjects) {
    ASSERT_TRUE(Load(Write(SamplePackage())));
    // Column 7 of row 11 sits at index 7 + 500 * 11 = 5507. Its height is stored as (7 + 3 * 11) %
    // 256 = 40 and comes out unscaled.
    EXPECT_EQ(world.Height(7, 11), float((7 + 33) % 256));
    // Normals are stored as 16-bit ten-thousandths: 7 becomes 0.0007, 10000 becomes 1 and -7071
    // becomes -0.7071.
    EXPECT_EQ(world.NormalMap[size_t(7 + 500 * 11)].x, 0.0007f);
    EXPECT_EQ(world.NormalMap[size_t(7 + 500 * 11)].y, 1.0f);
    EXPECT_EQ(world.NormalMap[size_t(7 + 500 * 11)].z, -0.7071f);
    EXPECT_EQ(world.PackedHeightMap.size(), size_t(kCellCount));
    EXPECT_EQ(world.Settings.fogBlue, 30);
    EXPECT_EQ(world.Settings.waterAlpha, 128);
    EXPECT_EQ(world.Settings.waterRed, 1);
    EXPECT_EQ(world.Settings.waterBlue, 3);
    // The stored level is divided by five: 12 / 5 = 2.4.
    EXPECT_FLOAT_EQ(world.WaterLevel, 2.4f);
    EXPECT_EQ(world.Settings.WaterRoughness, 5.0f);
    EXPECT_EQ(world.WaterPeriod, 550);
    EXPECT_EQ(world.Settings.SkyTextureNames[2], "sky3.jpg");
    ASSERT_EQ(world.WorldObjectCount, 2);
    // Objects are numbered from 1 and slot 0 is a filler, so two objects take three records.
    ASSERT_EQ(world.WorldObjects.size(), 3u);
    const WorldObjectRecord& first = world.WorldObjects[1];
    // Mesh names have a fixed width of 128 characters. The 130 letters lose their last two, and
    // "tree5" further down gains 123 spaces.
    EXPECT_EQ(first.meshFile, std::string(128, 'a'));
    // An object's height is divided by ten, 123.4 to 12.34, while its x, z and scale are taken as
    // they are.
    EXPECT_FLOAT_EQ(first.y, 12.34f);
    EXPECT_EQ(first.x, 10.0f);
    EXPECT_EQ(first.z, 20.0f);
    EXPECT_EQ(first.scale, 2.0f);
    EXPECT_EQ(world.WorldObjects[2].meshFile, "tree5" + std::string(123, ' '));
}

TEST_F(LandscapeLoaderTest, ReportsItsStepsOnTheLoadingScreen) {
    ASSERT_TRUE(Load(Write(SamplePackage())));
    EXPECT_EQ(screen.lines,
              (std::vector<std::string>{"Loading Height Map: hills.lnd", "...Decompressing Data", "...Reading",
                                        "...Decoding", "...Processing General Config file",
                                        "...Processing World Object List", "...Landscape file loaded successfully."}));
    // Two reports come before the rows, one for each of the 500 rows, and three after them.
    ASSERT_EQ(screen.progress.size(), 2u + 500u + 3u);
    EXPECT_EQ(screen.progress[0], 15.0f);
    EXPECT_EQ(screen.progress[1], 25.0f);
    // The rows take the bar from 25 to 65, so the first of them repeats the 25 already shown, and
    // the last, at index 2 + 499 = 501, reaches 65.
    EXPECT_EQ(screen.progress[2], 25.0f);
    EXPECT_EQ(screen.progress[501], 65.0f);
    EXPECT_EQ(screen.progress.back(), 100.0f);
    // The log file comes into being with the first error, so its absence shows that nothing was
    // reported.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Log.txt"));
}

TEST_F(LandscapeLoaderTest, WaterPeriodFollowsRoughness) {
    struct Case {
        float level, roughness, waterLevel;
        int32_t period;
    };
    // The period falls by 90 for each step of roughness: 1000 - 90 * 5 = 550, and 1000 - 90 * 10 =
    // 100. The levels run over the whole byte range, 255 / 5 = 51 being the highest.
    for (const Case c : {Case{0, 0, 0.0f, 1000}, Case{12, 5, 2.4f, 550}, Case{255, 10, 51.0f, 100}}) {
        LandscapePackage package = SamplePackage();
        package.settings.WaterLevel = c.level;
        package.settings.WaterRoughness = c.roughness;
        ASSERT_TRUE(Load(Write(package)));
        EXPECT_FLOAT_EQ(world.WaterLevel, c.waterLevel);
        EXPECT_EQ(world.WaterPeriod, c.period) << c.roughness;
    }
}

TEST_F(LandscapeLoaderTest, EmptyObjectListLeavesSlotZeroOnly) {
    // Leftovers of a larger world, which the load must replace and not add to.
    world.WorldObjectCount = 7;
    world.WorldObjects.resize(8);
    LandscapePackage package = SamplePackage();
    package.objects.clear();
    ASSERT_TRUE(Load(Write(package)));
    EXPECT_EQ(world.WorldObjectCount, 0);
    EXPECT_EQ(world.WorldObjects.size(), 1u);
}

TEST_F(LandscapeLoaderTest, PackageInTheProgramFolderStaysIntactAndNothingIsExtracted) {
    const auto path = Write(SamplePackage());
    const std::string before = ReadBytes(path);
    ASSERT_TRUE(Load(path));
    // The second load would fail or differ if the first had moved, locked or rewritten the
    // package.
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(ReadBytes(path), before);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    // The package is the only entry: no unpacked member and no log file lies beside it.
    EXPECT_EQ(entries, 1);
}

struct BadPackage {
    const char* label;
    std::function<void(const std::filesystem::path&)> make; // writes (or not) the package at the path
    int32_t error;
    const char* description; // how the error's description begins
};

// Gives a settings member of nine numbers and four sky names, one to a line. Only the first
// number, the red of the fog, is open, so a case can spoil that one value and keep the rest valid.
// The spaces around the numbers are part of the format the loader has to accept.
std::string SettingsText(const char* fogRed) {
    return std::string(fogRed) + "\r\n 20 \r\n 30 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n 12 \r\n 5 \r\na\r\nb\r\nc\r\nd\r\n";
}

// A well-formed height map of zeroed cells. Cases that spoil another member use it so that the
// height map can't be what fails.
const std::string kCells = EncodeHeightMapMember(std::vector<PackedCell>(kCellCount));

// Adds a parameter to the loader fixture through WithParamInterface, since TestWithParam would
// bring in a second ::testing::Test base.
class BadPackageTest : public LandscapeLoaderTest, public ::testing::WithParamInterface<BadPackage> {};

TEST_P(BadPackageTest, IsOneErrorLineAndFalseWithTheStateKept) {
    // The package goes into a subfolder, apart from the log file in the folder above it.
    const auto path = folder.path() / "hmp" / "bad.lnd";
    std::filesystem::create_directories(path.parent_path());
    GetParam().make(path);
    // Stays empty when the case writes no file, which skips the comparison at the end.
    const std::string before = std::filesystem::exists(path) ? ReadBytes(path) : "";
    world.WorldObjectCount = 3;
    world.WaterLevel = 9.0f;

    EXPECT_FALSE(Load(path));
    // One line: the loader's message, the error number, "," and the error's description.
    const std::string log = ReadBytes(folder.path() / "Log.txt");
    const std::string start = "Error occured in CGraphics::LoadHeightMapDataEx() " + std::to_string(GetParam().error) +
                              "," + GetParam().description;
    EXPECT_EQ(log.substr(0, start.size()), start) << log;
    // The first line break is also the last two characters, so the log holds exactly one line.
    EXPECT_EQ(log.find("\r\n"), log.size() - 2) << log;
    // The screen stops before "...Reading" even when a single setting or the object count is at
    // fault, so all members are checked before the later steps are announced.
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"Loading Height Map: bad.lnd", "...Decompressing Data"}));
    EXPECT_EQ(world.WorldObjectCount, 3);
    EXPECT_EQ(world.WaterLevel, 9.0f);
    EXPECT_TRUE(world.HeightMap.empty());
    if (!before.empty()) {
        EXPECT_EQ(ReadBytes(path), before);
    }
}

using ::orvalis::testing::WriteZip;

// A package name with line breaks (legal in a file name here) reaches the screen and the log file
// through the error description: each stays one line.
TEST_F(LandscapeLoaderTest, ANameWithLineBreaksIsOneScreenLineAndOneLogLine) {
    const auto path = folder.path() / "two\nlines\r.lnd";
    // The only member has another name, so the lookup fails and puts the package's own name, line
    // breaks included, into the error description.
    WriteZip(path, {{"other.lnd", kCells}});
    EXPECT_FALSE(Load(path));
    EXPECT_EQ(screen.lines.at(0), "Loading Height Map: two?lines?.lnd");
    const std::string log = ReadBytes(folder.path() / "Log.txt");
    EXPECT_EQ(log, "Error occured in CGraphics::LoadHeightMapDataEx() 53,File not found: the package holds no "
                   "member two?lines?.lnd\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPackageTest,
    ::testing::Values(
        BadPackage{"missing", [](const std::filesystem::path&) {}, ErrorNumber::FileNotFound, "File not found"},
        BadPackage{"not_an_archive", [](const std::filesystem::path& p) { std::ofstream(p) << "no archive here"; },
                   ErrorNumber::InvalidFileFormat, "Invalid file format"},
        BadPackage{"no_settings",
                   [](const std::filesystem::path& p) {
                       // The height map and the object list are there and only the _CONFIG_ member
                       // is left out. Its absence gives the same error as an absent package.
                       WriteZip(p, {{"bad.lnd", kCells}, {"bad.lnd_XLIST_", " 0 \r\n"}});
                   },
                   ErrorNumber::FileNotFound, "File not found"},
        BadPackage{"value_above_255",
                   [](const std::filesystem::path& p) {
                       WriteZip(p, {{"bad.lnd", kCells},
                                    {"bad.lnd_CONFIG_", SettingsText(" 300 ")},
                                    {"bad.lnd_XLIST_", " 0 \r\n"}});
                   },
                   ErrorNumber::Overflow, "Overflow"},
        BadPackage{"count_not_a_number",
                   [](const std::filesystem::path& p) {
                       WriteZip(p, {{"bad.lnd", kCells},
                                    {"bad.lnd_CONFIG_", SettingsText(" 10 ")},
                                    {"bad.lnd_XLIST_", "many\r\n"}});
                   },
                   ErrorNumber::TypeMismatch, "Type mismatch"},
        BadPackage{"short_height_map",
                   [](const std::filesystem::path& p) {
                       // The first 1000 bytes are sound but far too few for the whole grid.
                       WriteZip(p, {{"bad.lnd", kCells.substr(0, 1000)},
                                    {"bad.lnd_CONFIG_", SettingsText(" 10 ")},
                                    {"bad.lnd_XLIST_", " 0 \r\n"}});
                   },
                   ErrorNumber::InvalidFileFormat, "Invalid file format"}),
    [](const ::testing::TestParamInfo<BadPackage>& info) { return std::string(info.param.label); });

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// The three members as they stand inside a package, without the archive around them. The order of
// the braces is that of the fields: height map, settings, object list.
LandscapeMemberBytes MembersOf(const LandscapePackage& package) {
    return {EncodeHeightMapMember(package.cells), EncodeSettingsMember(package.settings),
            EncodeObjectListMember(package.objects)};
}

class MemberLoadTest : public LandscapeLoaderTest {
  protected:
    // The name "view.lnd" stands in for a file name and is what the screen shows.
    bool LoadMembers(const LandscapeMemberBytes& members) {
        return Take(LoadHeightMapDataEx(members, "view.lnd", screen, debug));
    }
};

TEST_F(MemberLoadTest, GivesWhatTheFileLoadGivesForTheSameMembers) {
    ASSERT_TRUE(Load(Write(SamplePackage())));
    const WorldData fromFile = world;
    const LoadedWorld stateFromFile = world;
    // Cleared so that nothing from the file load can pass for a result of the second one.
    world = {};
    ASSERT_TRUE(LoadMembers(MembersOf(SamplePackage())));

    ASSERT_EQ(world.HeightMap, fromFile.HeightMap);
    // A sample is enough for the normals. A step of 997 is three short of two rows of 500, so the
    // column moves back by three each time and the samples spread over the grid.
    for (size_t i = 0; i < world.NormalMap.size(); i += 997) {
        EXPECT_EQ(world.NormalMap[i].x, fromFile.NormalMap[i].x);
        EXPECT_EQ(world.NormalMap[i].z, fromFile.NormalMap[i].z);
    }
    EXPECT_EQ(world.WaterPeriod, 550);
    EXPECT_FLOAT_EQ(world.WaterLevel, 2.4f);
    EXPECT_EQ(world.Settings.SkyTextureNames, stateFromFile.Settings.SkyTextureNames);
    ASSERT_EQ(world.WorldObjectCount, 2);
    EXPECT_EQ(world.WorldObjects[1].meshFile, std::string(128, 'a'));
    EXPECT_FLOAT_EQ(world.WorldObjects[1].y, 12.34f);
    EXPECT_EQ(world.WorldObjects[2].z, 2.5f);
    EXPECT_EQ(screen.lines.front(), "Loading Height Map: hills.lnd");
    EXPECT_EQ(screen.lines[7], "Loading Height Map: view.lnd");
    EXPECT_EQ(screen.lines.back(), "...Landscape file loaded successfully.");
}

// Damage is done to members that were valid, so each case has a single cause of failure.
struct BadMembers {
    const char* label;
    std::function<void(LandscapeMemberBytes&)> spoil;
};

class BadMembersTest : public MemberLoadTest, public ::testing::WithParamInterface<BadMembers> {};

TEST_P(BadMembersTest, IsOneErrorLineAndFalseWithTheStateKept) {
    LandscapeMemberBytes members = MembersOf(SamplePackage());
    GetParam().spoil(members);
    world.WorldObjectCount = 3;
    world.WaterLevel = 9.0f;
    EXPECT_FALSE(LoadMembers(members));
    const std::string log = ReadBytes(folder.path() / "Log.txt");
    // Just the start of the line is compared, as this table carries no error numbers.
    EXPECT_EQ(log.rfind("Error occured in CGraphics::LoadHeightMapDataEx() ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"Loading Height Map: view.lnd", "...Decompressing Data"}));
    EXPECT_EQ(world.WorldObjectCount, 3);
    EXPECT_EQ(world.WaterLevel, 9.0f);
    EXPECT_TRUE(world.HeightMap.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMembersTest,
    ::testing::Values(BadMembers{"short_height_map", [](LandscapeMemberBytes& m) { m.heightMap.resize(1000); }},
                      BadMembers{"empty_settings", [](LandscapeMemberBytes& m) { m.settings.clear(); }},
                      BadMembers{"value_above_255",
                                 [](LandscapeMemberBytes& m) { m.settings = SettingsText(" 300 "); }},
                      BadMembers{"count_not_a_number", [](LandscapeMemberBytes& m) { m.objectList = "many\r\n"; }}),
    [](const ::testing::TestParamInfo<BadMembers>& info) { return std::string(info.param.label); });

} // namespace
} // namespace orvalis::viewer
