/*
 * Checks how the hardware section of the settings file is read and written. A test either puts raw
 * text in the file with WriteIni or stores a struct with WriteHardwareSection, then reads it back
 * through ReadHardwareSection. The fixture opens its store at the first Store() call and holds it,
 * so a test that writes through the store must call Reopen before a read shows what reached the
 * disk.
 */
#include "StoreFixture.h"

namespace orvalis::viewer {
namespace {

using testing::StoreFixture;

class HardwareSectionTest : public StoreFixture {};

// The temporary folder starts without an ini file, so each key is absent. An absent name becomes
// "<Unknown>", while a name stored as empty stays empty, as the next test shows.
TEST_F(HardwareSectionTest, MissingKeysReadFalseUnknownAndZero) {
    const HardwareSection h = ReadHardwareSection(Store());
    EXPECT_FALSE(h.HavePerformedTest);
    for (const AdapterScanResult* a : {&h.Primary, &h.Secondary}) {
        EXPECT_FALSE(a->AdapterAvailable);
        EXPECT_EQ(a->AdapterName, "<Unknown>");
        EXPECT_EQ(a->Format16, 0);
        EXPECT_EQ(a->Format32, 0);
        EXPECT_FALSE(a->Windowed);
        for (bool mode : a->Modes) EXPECT_FALSE(mode);
    }
}

TEST_F(HardwareSectionTest, WritesTrueFalseTextsAndFormatCodes) {
    HardwareSection h;
    h.HavePerformedTest = true;
    h.Primary.AdapterAvailable = true;
    h.Primary.AdapterName = "llvmpipe (LLVM 15.0.6, 256 bits)";
    h.Primary.HWTnL = true;
    h.Primary.RangeBasedFog = true;
    h.Primary.Format32 = 22;
    h.Primary.Format16 = 23;
    h.Primary.FSAA32 = true;
    // The order is 640x480, 800x600, 1024x768, each with 16 bits before 32. Index 1 is therefore
    // 640x480x32 and index 4 is 1024x768x16, the two checked as "True" below.
    h.Primary.Modes = {false, true, false, true, true, false};
    h.Primary.Windowed = true;
    WriteHardwareSection(Store(), h);
    Reopen();

    Store().beginGroup("Hardware");
    // One HavePerformedTest and 16 keys for each of two adapters: 1 + 2 * 16 = 33. The second
    // adapter is written in full although it is not available.
    EXPECT_EQ(Store().childKeys().size(), 33);
    EXPECT_EQ(Store().value("HavePerformedTest").toString(), "True");
    EXPECT_EQ(Store().value("Primary_AdapterAvailable").toString(), "True");
    EXPECT_EQ(Store().value("Primary_AdapterName").toString(), "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(Store().value("Primary_PureDev").toString(), "False");
    EXPECT_EQ(Store().value("Primary_32bitFormat").toString(), "22");
    EXPECT_EQ(Store().value("Primary_16bitFormat").toString(), "23");
    EXPECT_EQ(Store().value("Primary_16bitFSAA").toString(), "False");
    EXPECT_EQ(Store().value("Primary_640x480x16").toString(), "False");
    EXPECT_EQ(Store().value("Primary_640x480x32").toString(), "True");
    EXPECT_EQ(Store().value("Primary_1024x768x16").toString(), "True");
    EXPECT_EQ(Store().value("Primary_Windowed").toString(), "True");
    EXPECT_EQ(Store().value("Secondary_AdapterAvailable").toString(), "False");
    EXPECT_EQ(Store().value("Secondary_AdapterName").toString(), "");
    EXPECT_EQ(Store().value("Secondary_32bitFormat").toString(), "0");
    // QSettings puts an open group in front of each key, so the group must be closed before
    // ReadHardwareSection looks up its own keys.
    Store().endGroup();

    const HardwareSection back = ReadHardwareSection(Store());
    EXPECT_TRUE(back.HavePerformedTest);
    EXPECT_EQ(back.Primary.AdapterName, h.Primary.AdapterName);
    EXPECT_EQ(back.Primary.Modes, h.Primary.Modes);
    EXPECT_TRUE(back.Primary.FSAA32);
    EXPECT_FALSE(back.Primary.FSAA16);
    EXPECT_EQ(back.Primary.Format16, 23);
    EXPECT_EQ(back.Secondary.AdapterName, ""); // stored empty, not missing
}

// Flags read as true from "true" in lower case and from -1, but "Yes" and 0 read as false. A
// format that is not a number, such as x22, reads as 0.
TEST_F(HardwareSectionTest, FlagTextsOtherProgramsMayHaveWritten) {
    WriteIni("[Hardware]\nHavePerformedTest=true\nPrimary_HWTnL=-1\nPrimary_PureDev=Yes\n"
             "Primary_Windowed=0\nPrimary_32bitFormat=x22\n");
    const HardwareSection h = ReadHardwareSection(Store());
    EXPECT_TRUE(h.HavePerformedTest);
    EXPECT_TRUE(h.Primary.HWTnL);
    EXPECT_FALSE(h.Primary.PureDev);
    EXPECT_FALSE(h.Primary.Windowed);
    EXPECT_EQ(h.Primary.Format32, 0);
}

// QSettings splits an unquoted value at its commas into a string list, and toString() of a list
// with several parts is empty. The reader must therefore put the parts together again; the quoted
// name arrives as one string.
TEST_F(HardwareSectionTest, HandWrittenNameWithCommasKeepsItsText) {
    WriteIni(
        "[Hardware]\nPrimary_AdapterName=llvmpipe (LLVM 15.0.6, 256 bits)\nSecondary_AdapterName=\"Quoted, too\"\n");
    const HardwareSection h = ReadHardwareSection(Store());
    EXPECT_EQ(h.Primary.AdapterName, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(h.Secondary.AdapterName, "Quoted, too");
}

TEST_F(HardwareSectionTest, FalseMakesTheProbeRunAgain) {
    WriteIni("[Hardware]\nHavePerformedTest=False\n");
    EXPECT_FALSE(ReadHardwareSection(Store()).HavePerformedTest);
}

} // namespace
} // namespace orvalis::viewer
