/*
 * Checks how a scan result becomes the lines of the setup window's lists, and which choices follow
 * from them. BuildDeviceList takes the whole hardware section and BuildModeList one adapter; the
 * mode entries then go on to ModeLineText and AntiAliasingAvailable. The order of the lines
 * matters, because the window stores a chosen line by its index. The landscape test is the one
 * that needs files, which it makes in a temporary folder.
 */
#include <string>

#include <gtest/gtest.h>

#include "shared/testing/TempFolder.h"
#include "viewer/setup/SetupLists.h"

namespace orvalis::viewer {
namespace {

// An adapter with both formats and all modes, but without transform and lighting, pure device or
// anti-aliasing; a test switches on what it needs.
AdapterScanResult AllModes() {
    AdapterScanResult a;
    a.AdapterAvailable = true;
    a.AdapterName = "Card";
    a.Format16 = 23;
    a.Format32 = 22;
    a.Modes.fill(true);
    a.Windowed = true;
    return a;
}

TEST(SetupListsTest, DeviceLinesForOneAdapterWithTransformAndLighting) {
    HardwareSection h;
    h.Primary = AllModes();
    h.Primary.HWTnL = true;
    const auto list = BuildDeviceList(h);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "Primary: Card (Standard Accelerator)");
    EXPECT_TRUE(list[0].isPrimary);
    EXPECT_TRUE(list[0].softwareVertex);
    EXPECT_FALSE(list[0].hardwareVertex);
    EXPECT_EQ(list[1].text, "Primary: Card (Transform and Lighting Accelerator)");
    EXPECT_TRUE(list[1].hardwareVertex);
    EXPECT_FALSE(list[1].softwareVertex);
}

// The primary adapter gives three lines and the secondary two. Without HWTnL the secondary has no
// middle line, so its pure device line follows the standard one directly at index 4.
TEST(SetupListsTest, DeviceLinesForTwoAdaptersWithEveryKind) {
    HardwareSection h;
    h.Primary = AllModes();
    h.Primary.HWTnL = h.Primary.PureDev = true;
    h.Secondary.AdapterAvailable = true;
    h.Secondary.AdapterName = "Other";
    h.Secondary.PureDev = true;
    const auto list = BuildDeviceList(h);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2].text, "Primary: Card (Pure Device Accelerator)");
    EXPECT_TRUE(list[2].pureDevice);
    EXPECT_EQ(list[3].text, "Secondary: Other (Standard Accelerator)");
    EXPECT_FALSE(list[3].isPrimary);
    EXPECT_EQ(list[4].text, "Secondary: Other (Pure Device Accelerator)");
}

TEST(SetupListsTest, NoAvailableAdapterGivesNoDevice) {
    HardwareSection h;
    h.Primary.HWTnL = true; // recorded, but the adapter is not available
    EXPECT_TRUE(BuildDeviceList(h).empty());
}

TEST(SetupListsTest, SevenModeLinesInOrder) {
    const auto modes = BuildModeList(AllModes());
    std::vector<std::string> lines;
    for (const auto& m : modes) lines.push_back(ModeLineText(m));
    const std::vector<std::string> expected = {"640x480  - 16bit", "640x480  - 32bit",  "800x600  - 16bit",
                                               "800x600  - 32bit", "1024x768  - 16bit", "1024x768  - 32bit",
                                               "Windowed Mode"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(modes.back().format, 23); // windowed takes the 16-bit format code
    EXPECT_EQ(modes[3].format, 22);
}

// The codes do not form ranges: 26 and 28 lie between mapped codes and still give an empty text.
// The streamed f names the code that failed.
TEST(SetupListsTest, DepthTextOfEveryFormat) {
    for (int f : {20, 21, 22}) EXPECT_EQ(GetModeDepthText(f), "32") << f;
    for (int f : {23, 24, 25, 29, 30}) EXPECT_EQ(GetModeDepthText(f), "16") << f;
    for (int f : {0, 19, 26, 28, 31, -1}) EXPECT_EQ(GetModeDepthText(f), "") << f;
}

TEST(SetupListsTest, LastFullScreenModeDecidesAntiAliasing) {
    AdapterScanResult a = AllModes();
    a.FSAA16 = true;
    a.FSAA32 = false;
    // ends with 1024x768x32, then windowed: the 32-bit mode decides
    EXPECT_FALSE(AntiAliasingAvailable(BuildModeList(a), a, true));
    a.Modes[5] = false; // now 1024x768x16 is the last full-screen mode
    EXPECT_TRUE(AntiAliasingAvailable(BuildModeList(a), a, false));
    // With no full-screen entry to decide, the third argument comes back unchanged: true gives
    // true and false gives false.
    const std::vector<ModeEntry> windowedOnly = {{0, 0, 23}};
    EXPECT_TRUE(AntiAliasingAvailable(windowedOnly, a, true));
    EXPECT_FALSE(AntiAliasingAvailable(windowedOnly, a, false));
    // This entry has a size, so it counts as full-screen, but format 0 has no depth text. Neither
    // flag applies, and the answer is false even though the third argument is true.
    const std::vector<ModeEntry> unknownDepth = {{640, 480, 0}};
    EXPECT_FALSE(AntiAliasingAvailable(unknownDepth, a, true));
}

TEST(SetupListsTest, LandscapesMatchedIgnoringCaseAndSorted) {
    orvalis::testing::TempFolder folder;
    // A folder whose name ends in .lnd must not be listed. The upper-case HMP shows that the
    // landscape folder, too, is found whatever its case.
    std::filesystem::create_directories(folder.path() / "HMP" / "folder.lnd");
    for (const char* name : {"hills.lnd", "Alps.LND", "notes.txt", "beach.Lnd", "lnd", "x.lndx"})
        folder.Write(std::string("HMP/") + name, "x");
    const auto dir = LandscapeFolder(folder.path());
    EXPECT_EQ(dir, folder.path() / "HMP");
    const std::vector<std::string> expected = {"Alps.LND", "beach.Lnd", "hills.lnd"};
    EXPECT_EQ(ListLandscapes(dir), expected);
    // A folder that does not exist gives an empty list rather than an exception.
    EXPECT_TRUE(ListLandscapes(folder.path() / "missing").empty());
}

TEST(SetupListsTest, LineIndexFallsBackToTheFirstLine) {
    EXPECT_EQ(LineOrFirst(2, 3), 2);
    EXPECT_EQ(LineOrFirst(3, 3), 0);
    EXPECT_EQ(LineOrFirst(-1, 3), 0);
    EXPECT_EQ(LineOrFirst(0, 0), 0);
}

} // namespace
} // namespace orvalis::viewer
