/*
 * Runs the hardware probe against a scripted machine and checks the scan record, the log lines,
 * the progress steps and the stored section. A test fills machine_ with adapters before it calls
 * Probe or PerformHardwareTest; after that, failed queries are in log_ and the reported
 * percentages in progress_. The check functions count adapters from 1, so adapter 2 is the
 * secondary one even when the machine has only one.
 */
#include <string>
#include <vector>

#include "StandInMachine.h"
#include "StoreFixture.h"
#include "viewer/setup/HardwareProbe.h"

namespace orvalis::viewer {
namespace {

using testing::RecordedProgress;
using testing::StandInAdapter;
using testing::StandInMachine;

class HardwareProbeTest : public testing::StoreFixture {
  protected:
    // Probes without touching the store. Lines are appended to log_, so a second call in the same
    // test would add to those of the first.
    HardwareSection Probe() {
        return ProbeHardware(machine_, progress_, [this](const std::string& line) { log_.push_back(line); });
    }
    StandInMachine machine_;
    RecordedProgress progress_;
    std::vector<std::string> log_;
};

// Compared character for character, so the spelling has to stay exactly as the probe writes it.
const std::string kInvalidCallLine = "Error occured in ModSetup::CheckResolution() -2005530516,Invalid call";

TEST_F(HardwareProbeTest, OneAdapterWithSomeModes) {
    StandInAdapter a;
    a.modes = {{640, 480, 23}, {640, 480, 22}, {1024, 768, 23}};
    machine_.adapters = {a};
    const HardwareSection h = Probe();
    EXPECT_TRUE(h.Primary.AdapterAvailable);
    EXPECT_EQ(h.Primary.AdapterName, "Stand-in adapter");
    // Each size has two flags, 16 bits before 32: 640x480 in format 23 sets flag 0 and in format
    // 22 flag 1, and 1024x768 in format 23 sets flag 4.
    const std::array<bool, 6> expected = {true, true, false, false, true, false};
    EXPECT_EQ(h.Primary.Modes, expected);
    EXPECT_EQ(h.Primary.Format16, 23);
    EXPECT_EQ(h.Primary.Format32, 22);
    EXPECT_TRUE(h.Primary.Windowed);
    EXPECT_TRUE(h.Primary.HWTnL);
    EXPECT_FALSE(h.Primary.PureDev);
    EXPECT_TRUE(h.Primary.RangeBasedFog);
    EXPECT_FALSE(h.Secondary.AdapterAvailable);
    EXPECT_EQ(h.Secondary.AdapterName, "");
    EXPECT_FALSE(h.Secondary.Windowed);
    // The windowed question to the missing second adapter is the one failing query.
    EXPECT_EQ(log_, std::vector<std::string>{kInvalidCallLine});
}

TEST_F(HardwareProbeTest, ThreeAdaptersAreNeitherAvailableButModesAreRecorded) {
    // With three adapters neither of the first two counts as available, and their names and
    // capabilities stay unread, but the mode and windowed questions are still asked. A set mode
    // flag or format therefore does not prove that an adapter is available.
    StandInAdapter first, second, third;
    first.modes = {{800, 600, 22}};
    second.modes = {{640, 480, 24}};
    second.caps.deviceCaps = DeviceCapBits::PureDevice;
    machine_.adapters = {first, second, third};
    const HardwareSection h = Probe();
    EXPECT_FALSE(h.Primary.AdapterAvailable);
    EXPECT_FALSE(h.Secondary.AdapterAvailable);
    EXPECT_EQ(h.Primary.AdapterName, "");
    EXPECT_FALSE(h.Primary.HWTnL); // capabilities are read for available adapters only
    EXPECT_FALSE(h.Secondary.PureDev);
    EXPECT_TRUE(h.Primary.Modes[3]);
    EXPECT_EQ(h.Primary.Format32, 22);
    // Format 24 counts as a 16-bit one, so it sets flag 0 and lands in Format16.
    EXPECT_TRUE(h.Secondary.Modes[0]);
    EXPECT_EQ(h.Secondary.Format16, 24);
    EXPECT_TRUE(h.Secondary.Windowed);
    EXPECT_TRUE(log_.empty());
}

TEST_F(HardwareProbeTest, TwoAdaptersWithModesInAnyOrder) {
    StandInAdapter first, second;
    // The explicit length keeps the padding, five letters and three NULs; without it the string
    // would stop after the name and test nothing.
    first.description = std::string("First\0\0\0", 8);
    first.modes = {{1024, 768, 22}, {640, 480, 23}, {640, 480, 21}, {640, 480, 22}, {800, 600, 20}};
    first.caps.caps2 = 0; // no windowed rendering: the 0 x 0 mode search finds nothing
    // Nineteen takes in the literal's own terminator: 2 NULs, 2 blanks, 11 characters, 2 blanks, 1
    // NUL and the closing NUL. Trimming has to cope with NULs and blanks mixed at both ends.
    second.description = std::string("\0\0  Second card  \0", 19);
    second.modes = {{800, 600, 25}, {800, 600, 30}, {1024, 768, 29}};
    second.desktopFormat = 23;
    machine_.adapters = {first, second};
    const HardwareSection h = Probe();
    EXPECT_TRUE(h.Primary.AdapterAvailable);
    EXPECT_TRUE(h.Secondary.AdapterAvailable);
    EXPECT_EQ(h.Primary.AdapterName, "First");
    EXPECT_EQ(h.Secondary.AdapterName, "Second card");
    const std::array<bool, 6> primaryModes = {true, true, false, true, false, true};
    EXPECT_EQ(h.Primary.Modes, primaryModes);
    EXPECT_EQ(h.Primary.Format32, 22); // 640x480 gave 21 (listed first), 800x600 20, 1024x768 22 last
    EXPECT_EQ(h.Primary.Format16, 23);
    EXPECT_FALSE(h.Primary.Windowed);
    const std::array<bool, 6> secondaryModes = {false, false, true, false, true, false};
    EXPECT_EQ(h.Secondary.Modes, secondaryModes);
    // A later size overwrites the format of an earlier one: 800x600 gave a 16-bit format first,
    // then 1024x768 gave 29, which stays.
    EXPECT_EQ(h.Secondary.Format16, 29);
    EXPECT_EQ(h.Secondary.Format32, 0);
    EXPECT_TRUE(h.Secondary.Windowed);
    EXPECT_TRUE(log_.empty());
}

TEST_F(HardwareProbeTest, TwentyFourBitColourCountsAsThirtyTwo) {
    StandInAdapter a;
    a.modes = {{640, 480, 20}};
    machine_.adapters = {a};
    const HardwareSection h = Probe();
    EXPECT_TRUE(h.Primary.Modes[1]);
    EXPECT_FALSE(h.Primary.Modes[0]);
    EXPECT_EQ(h.Primary.Format32, 20);
}

// One raw description as the machine reports it and the name it must give; an empty optional
// stands for a description that cannot be read.
struct NameCase {
    const char* name;
    std::optional<std::string> description;
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class AdapterNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AdapterNameTest, IsTrimmedOfBlanksAndNuls) {
    StandInMachine machine;
    StandInAdapter a;
    a.description = GetParam().description;
    machine.adapters = {a};
    EXPECT_EQ(GetAdapterName(machine, 1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, AdapterNameTest,
                         ::testing::Values(NameCase{"Plain", std::string("Card"), "Card"},
                                           NameCase{"NulPadded", std::string("Card\0\0\0\0", 8), "Card"},
                                           NameCase{"PaddedTo512", std::string("Card") + std::string(508, '\0'),
                                                    "Card"},
                                           NameCase{"AllNuls", std::string(512, '\0'), ""},
                                           NameCase{"NulInside", std::string("A\0B", 3), "A B"},
                                           NameCase{"BlanksAround", std::string("  Card  X "), "Card  X"},
                                           NameCase{"LongerThanTheField", std::string(520, 'x'), std::string(512, 'x')},
                                           NameCase{"ReadFails", std::nullopt, "???"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HardwareProbeTest, MultisamplingPerFormat) {
    StandInAdapter a;
    a.modes = {{640, 480, 23}, {640, 480, 22}};
    // Only the 32-bit format can multisample here, so the two FSAA answers must differ and cannot
    // come from one shared query.
    a.multisampleFormats = {22};
    machine_.adapters = {a};
    const HardwareSection h = Probe();
    EXPECT_TRUE(h.Primary.FSAA32);
    EXPECT_FALSE(h.Primary.FSAA16);
    EXPECT_FALSE(h.Secondary.FSAA32);
    // Format 0 is what the scan leaves when it found no mode of that depth, and it must answer
    // false.
    EXPECT_FALSE(CheckFSAASupport(machine_, 1, 0));
}

TEST_F(HardwareProbeTest, NoRangeFogWithoutTheBitOrTheAdapter) {
    StandInAdapter a;
    a.caps.rasterCaps = 0;
    machine_.adapters = {a};
    EXPECT_FALSE(CheckRangeBasedFog(machine_, 1));
    EXPECT_FALSE(CheckRangeBasedFog(machine_, 2));
    // A second bit is set beside the fog one, so the check has to mask the bit out and not compare
    // the whole value.
    machine_.adapters[0].caps.rasterCaps = RasterCapBits::FogRange | 0x2;
    EXPECT_TRUE(CheckRangeBasedFog(machine_, 1));
}

TEST_F(HardwareProbeTest, ThirteenProgressSteps) {
    machine_.adapters = {StandInAdapter{}};
    // The log argument is left empty, although the missing second adapter makes a query fail, so
    // the probe has to cope without a log.
    PerformHardwareTest(machine_, Store(), progress_, {});
    // This has to be an ASSERT, since the loop below indexes thirteen entries and would run past
    // the end of a shorter list. Thirteen reports make twelve equal steps from 0 to 100, so the
    // third one is 100 × 2 / 12, about 16.67.
    ASSERT_EQ(progress_.percents.size(), 13u);
    for (int k = 0; k <= 12; ++k) EXPECT_NEAR(progress_.percents[static_cast<size_t>(k)], 100.0 * k / 12.0, 1e-4) << k;
}

TEST_F(HardwareProbeTest, NoGraphicsAtAllRecordsEverythingFalseAndStillMarksTheTest) {
    machine_.broken = true;
    const HardwareSection h =
        PerformHardwareTest(machine_, Store(), progress_, [this](const std::string& l) { log_.push_back(l); });
    // The mark is set even when every query failed; the setup window probes at once whenever the
    // store lacks it, so leaving it out would repeat the test on each start.
    EXPECT_TRUE(h.HavePerformedTest);
    Reopen();
    const HardwareSection stored = ReadHardwareSection(Store());
    EXPECT_TRUE(stored.HavePerformedTest);
    for (const AdapterScanResult* a : {&stored.Primary, &stored.Secondary}) {
        EXPECT_FALSE(a->AdapterAvailable);
        EXPECT_EQ(a->AdapterName, "");
        EXPECT_FALSE(a->Windowed);
        EXPECT_FALSE(a->HWTnL);
        EXPECT_EQ(a->Format32, 0);
        for (bool mode : a->Modes) EXPECT_FALSE(mode);
    }
    EXPECT_EQ(log_.size(), 14u); // seven size and windowed questions per adapter, each failing
}

TEST_F(HardwareProbeTest, PerformHardwareTestStoresWhatItFound) {
    StandInAdapter a;
    a.description = std::string("Card\0", 5);
    a.modes = {{800, 600, 22}, {800, 600, 23}};
    a.multisampleFormats = {22, 23};
    machine_.adapters = {a};
    PerformHardwareTest(machine_, Store(), progress_, {});
    Reopen();
    Store().beginGroup("Hardware");
    // One mark plus sixteen keys for each of the two adapters: availability, name, six modes, two
    // formats, two FSAA flags, windowed, T&L, pure device and range fog. The missing secondary
    // adapter is written in full too.
    EXPECT_EQ(Store().childKeys().size(), 33);
    // Booleans are stored as the words True and False with a capital, unlike the lower-case text
    // Qt makes of a bool.
    EXPECT_EQ(Store().value("HavePerformedTest").toString(), "True");
    EXPECT_EQ(Store().value("Primary_AdapterName").toString(), "Card");
    EXPECT_EQ(Store().value("Primary_800x600x16").toString(), "True");
    EXPECT_EQ(Store().value("Primary_800x600x32").toString(), "True");
    EXPECT_EQ(Store().value("Primary_640x480x32").toString(), "False");
    EXPECT_EQ(Store().value("Primary_16bitFormat").toString(), "23");
    EXPECT_EQ(Store().value("Primary_32bitFSAA").toString(), "True");
    EXPECT_EQ(Store().value("Primary_16bitFSAA").toString(), "True");
    EXPECT_EQ(Store().value("Primary_RangeBasedFog").toString(), "True");
    EXPECT_EQ(Store().value("Secondary_AdapterAvailable").toString(), "False");
    EXPECT_EQ(Store().value("Secondary_Windowed").toString(), "False");
    Store().endGroup();
}

} // namespace
} // namespace orvalis::viewer
