/*
 * Writes landscape packages, zip archives of a height map, settings and an object list, and reads
 * them back from disk and from memory. SamplePackage supplies the content and ExpectSamePackage
 * compares what returns. The tables of bad packages start from the three members Valid builds,
 * change one thing and name the error number the reader must give. Tests of failure take the
 * file's bytes and the folder's entries as the measure: both must be the same afterwards. The
 * injected write fault is set outside the call it affects, so it has to be cleared before another
 * test writes.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <csignal>

#include "shared/Package.h"
#include "shared/PackageWriteFault.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"
#include "shared/testing/ZipWriter.h"

namespace orvalis {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteZip;
using testing::ZipMembers;

// A package whose heights and fogRed depend on `seed` while the rest is fixed, so packages of two
// seeds differ in their bytes and a test can tell the old one from the new.
LandscapePackage SamplePackage(uint8_t seed) {
    LandscapePackage package;
    package.cells.resize(kCellCount);
    // The cells vary in step with their index so that a shifted or swapped field shows, and the
    // normals take both signs. With seed 3, cell 5000 gets height 35003 % 256 = 187, normalX 5000
    // - 10000 = -5000, normalY 10000 - 0 = 10000 and normalZ -(5000 % 3) = -2.
    for (int i = 0; i < kCellCount; ++i) {
        package.cells[i] =
            PackedCell{static_cast<uint8_t>((i * 7 + seed) % 256), static_cast<int16_t>(i % 20001 - 10000),
                       static_cast<int16_t>(10000 - i % 5000), static_cast<int16_t>(-(i % 3))};
    }
    package.settings.fogRed = seed;
    package.settings.waterAlpha = 200;
    package.settings.WaterLevel = 12;
    package.settings.WaterRoughness = 2;
    package.settings.SkyTextureNames = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    package.objects = {{1.5f, 20.25f, 3.75f, 1.0f, "tree.x"}, {499.5f, 0.0f, 0.0f, 2.5f, "rock.x"}};
    return package;
}

// The fatal checks leave only this helper, not the test that called it. Sizes are compared first
// because the loops index `b` by the size of `a`.
void ExpectSamePackage(const LandscapePackage& a, const LandscapePackage& b) {
    ASSERT_EQ(a.cells.size(), b.cells.size());
    for (size_t i = 0; i < a.cells.size(); ++i) {
        // Fatal, so that a misplaced height map reports its first wrong cell and stops, rather
        // than printing a failure for each cell.
        ASSERT_EQ(a.cells[i].height, b.cells[i].height) << i;
        ASSERT_EQ(a.cells[i].normalX, b.cells[i].normalX) << i;
        ASSERT_EQ(a.cells[i].normalY, b.cells[i].normalY) << i;
        ASSERT_EQ(a.cells[i].normalZ, b.cells[i].normalZ) << i;
    }
    EXPECT_EQ(a.settings.fogRed, b.settings.fogRed);
    EXPECT_EQ(a.settings.waterAlpha, b.settings.waterAlpha);
    EXPECT_EQ(a.settings.WaterLevel, b.settings.WaterLevel);
    EXPECT_EQ(a.settings.SkyTextureNames, b.settings.SkyTextureNames);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (size_t i = 0; i < a.objects.size(); ++i) {
        EXPECT_EQ(a.objects[i].meshFile, b.objects[i].meshFile);
        // Exact comparison of floats works here because the sample's numbers, such as 20.25 and
        // 499.5, are short binary fractions that a trip through text returns unchanged.
        EXPECT_EQ(a.objects[i].x, b.objects[i].x);
        EXPECT_EQ(a.objects[i].height, b.objects[i].height);
        EXPECT_EQ(a.objects[i].y, b.objects[i].y);
        EXPECT_EQ(a.objects[i].scale, b.objects[i].scale);
    }
}

TEST(PackageFile, RoundTripsThroughDisk) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    const LandscapePackage written = SamplePackage(3);
    ASSERT_TRUE(WritePackageFile(path, written).ok());
    // The package alone may remain: a temporary file left by a successful write would show up
    // here.
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
    const auto read = ReadPackageFile(path);
    ASSERT_TRUE(read.ok()) << read.error().description;
    ExpectSamePackage(written, *read);
}

// Opens the package with libzip directly, not with the package reader, so a mistake shared by
// writer and reader cannot hide. Order, names and compression method of the members are all fixed.
TEST(PackageFile, StoresThreeDeflatedMembersUnderBareNames) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, SamplePackage(1)).ok());
    int code = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks, and an archive that fails them
    // does not open.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
    const char* names[] = {"hills.lnd", "hills.lnd_CONFIG_", "hills.lnd_XLIST_"};
    for (int i = 0; i < 3; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
        EXPECT_STREQ(stat.name, names[i]);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    }
    zip_stat_t heightMap;
    ASSERT_EQ(zip_stat(archive, "hills.lnd", 0, &heightMap), 0);
    // The height map has one fixed size. The table of bad packages tries 1749999 and 1750001
    // bytes, one either side, and both must be refused.
    EXPECT_EQ(heightMap.size, 1750000u);
    EXPECT_LT(heightMap.comp_size, heightMap.size);
    zip_discard(archive);
}

// The second package has another seed, so reading back the first one's heights would fail the
// comparison.
TEST(PackageFile, ReplacesAnExistingPackage) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, SamplePackage(1)).ok());
    const LandscapePackage second = SamplePackage(2);
    ASSERT_TRUE(WritePackageFile(path, second).ok());
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
    ExpectSamePackage(second, *ReadPackageFile(path));
}

TEST(PackageFile, ReadsFromBytesInMemory) {
    const auto archive = BuildPackageArchive(SamplePackage(5), "x.lnd");
    ASSERT_TRUE(archive.ok());
    const auto read = ReadPackageBytes(*archive, "x.lnd");
    ASSERT_TRUE(read.ok()) << read.error().description;
    ExpectSamePackage(SamplePackage(5), *read);
    // Members are looked up by the package name passed in. The archive was built as x.lnd, so
    // under y.lnd its height map is not found, though the bytes are good.
    EXPECT_EQ(ReadPackageBytes(*archive, "y.lnd").error().number, ErrorNumber::FileNotFound);
}

// The file name and the three members each use a different mix of cases, and none of the members
// is spelled exactly as the file name would give it.
TEST(PackageFile, FindsMembersWhoseCaseDiffers) {
    TempFolder folder;
    const LandscapePackage package = SamplePackage(4);
    WriteZip(folder / "Hills.LND", {{"hills.lnd", EncodeHeightMapMember(package.cells)},
                                    {"HILLS.LND_CONFIG_", EncodeSettingsMember(package.settings)},
                                    {"hills.lnd_xlist_", EncodeObjectListMember(package.objects)}});
    const auto read = ReadPackageFile(folder / "Hills.LND");
    ASSERT_TRUE(read.ok()) << read.error().description;
    ExpectSamePackage(package, *read);
}

class FailingWrite : public ::testing::TestWithParam<PackageWriteStep> {
  protected:
    // Clears the fault even when a fatal check ends the test early; otherwise the next write in
    // this process would fail too.
    void TearDown() override { SetPackageWriteFault(PackageWriteStep::None); }
};

// Writes seed 1 without a fault, then seed 2 with one. As the two differ, the byte comparison
// catches a package that was replaced in part or in whole.
TEST_P(FailingWrite, LeavesTheOldPackageAndNoOtherFile) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, SamplePackage(1)).ok());
    const std::string before = ReadBytes(path);
    SetPackageWriteFault(GetParam());
    const auto result = WritePackageFile(path, SamplePackage(2));
    // Cleared before the checks, so nothing after the one write under test runs with the fault
    // set.
    SetPackageWriteFault(PackageWriteStep::None);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().number, 0);
    EXPECT_FALSE(result.error().description.empty());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

// Every step that can fail has a row; None is left out because with it the write succeeds.
INSTANTIATE_TEST_SUITE_P(EachStep, FailingWrite,
                         ::testing::Values(PackageWriteStep::BuildArchive, PackageWriteStep::CreateTemporary,
                                           PackageWriteStep::WriteTemporary, PackageWriteStep::FlushTemporary,
                                           PackageWriteStep::Replace),
                         ::orvalis::testing::ByWriteStep());

// A real failure, not an injected one: the file size limit binds root too.
TEST(PackageFile, FullDiskLeavesTheOldPackage) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, SamplePackage(1)).ok());
    const std::string before = ReadBytes(path);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write call fail with an error the writer can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered: the hard one stays, so the old value can be put back without
    // special rights. The package has to be larger than these 4096 bytes for the write to fail.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = WritePackageFile(path, SamplePackage(2));
    // The limit goes back before the handler, so the signal's default action never returns while
    // the small limit still holds. Both are restored ahead of the checks, which may leave the test
    // early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, ErrorNumber::DiskFull);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

// Here a parent of the target exists but is a regular file, so the path cannot be followed; that
// must give the same error number as a missing path.
TEST(PackageFile, FolderThatIsAFileIsPathNotFound) {
    TempFolder folder;
    WriteBytes(folder / "plain", "x");
    const auto result = WritePackageFile(folder / "plain" / "hills.lnd", SamplePackage(1));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, ErrorNumber::PathNotFound);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"plain"});
}

// Bad packages: each is an error with a number and a description, and the file stays as it was.
struct BadPackage {
    const char* name;
    // A plain function pointer: the rows use lambdas without captures, and each builds its members
    // from the sample only when its test runs.
    ZipMembers (*members)(const LandscapePackage&);
    int32_t error;
};

// The order matters to With and Without, which pick a member by index: 0 is the height map, 1 the
// settings, 2 the object list.
ZipMembers Valid(const LandscapePackage& p) {
    return {{"hills.lnd", EncodeHeightMapMember(p.cells)},
            {"hills.lnd_CONFIG_", EncodeSettingsMember(p.settings)},
            {"hills.lnd_XLIST_", EncodeObjectListMember(p.objects)}};
}

// Puts another name and content in the place of one valid member. `index` must be below 3, as it
// is not checked.
ZipMembers With(const LandscapePackage& p, size_t index, std::string name, std::string bytes) {
    ZipMembers members = Valid(p);
    members[index] = {std::move(name), std::move(bytes)};
    return members;
}

ZipMembers Without(const LandscapePackage& p, size_t index) {
    ZipMembers members = Valid(p);
    members.erase(members.begin() + static_cast<long>(index));
    return members;
}

// Appends a fourth member and leaves the three valid ones alone, so a refusal can only come from
// the added one, above all from its name.
ZipMembers Plus(const LandscapePackage& p, std::string name) {
    ZipMembers members = Valid(p);
    members.emplace_back(std::move(name), "x");
    return members;
}

// Thirteen settings lines, nine numbers and four sky names, of which only the first is the
// caller's. The others are valid, so the error must come from `value`.
std::string SettingsLine1(const char* value) {
    return std::string(value) + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\na\r\nb\r\nc\r\nd\r\n";
}

// Each row breaks one rule. Member names may not contain a folder, "..", a backslash or a leading
// slash, even when all needed members are present. A number outside 0 to 255 is Overflow, text in
// place of a number TypeMismatch and a negative count SubscriptOutOfRange. CountBeyondLines claims
// 2147483647 objects but holds one line, so the reader has to end with InputPastEndOfFile and
// cannot rely on the count for its memory.
const BadPackage kBadPackages[] = {
    {"MemberInFolder", [](const LandscapePackage& p) { return Plus(p, "sub/hills.lnd"); },
     ErrorNumber::InvalidFileFormat},
    {"MemberWithDotDot", [](const LandscapePackage& p) { return Plus(p, "../hills.lnd"); },
     ErrorNumber::InvalidFileFormat},
    {"MemberDotDotOnly", [](const LandscapePackage& p) { return Plus(p, ".."); }, ErrorNumber::InvalidFileFormat},
    {"MemberWithBackslash", [](const LandscapePackage& p) { return Plus(p, "..\\hills.lnd"); },
     ErrorNumber::InvalidFileFormat},
    {"MemberAbsolute", [](const LandscapePackage& p) { return Plus(p, "/tmp/hills.lnd"); },
     ErrorNumber::InvalidFileFormat},
    {"HeightMapShort", [](const LandscapePackage& p) { return With(p, 0, "hills.lnd", std::string(1749999, '\0')); },
     ErrorNumber::InvalidFileFormat},
    {"HeightMapLong", [](const LandscapePackage& p) { return With(p, 0, "hills.lnd", std::string(1750001, '\0')); },
     ErrorNumber::InvalidFileFormat},
    {"SettingAbove255",
     [](const LandscapePackage& p) { return With(p, 1, "hills.lnd_CONFIG_", SettingsLine1(" 256 ")); },
     ErrorNumber::Overflow},
    {"SettingNegative", [](const LandscapePackage& p) { return With(p, 1, "hills.lnd_CONFIG_", SettingsLine1("-3 ")); },
     ErrorNumber::Overflow},
    {"SettingsShort", [](const LandscapePackage& p) { return With(p, 1, "hills.lnd_CONFIG_", " 1 \r\n 2 \r\n"); },
     ErrorNumber::InputPastEndOfFile},
    {"CountNegative", [](const LandscapePackage& p) { return With(p, 2, "hills.lnd_XLIST_", "-1 \r\n"); },
     ErrorNumber::SubscriptOutOfRange},
    {"CountNotANumber", [](const LandscapePackage& p) { return With(p, 2, "hills.lnd_XLIST_", "many\r\n"); },
     ErrorNumber::TypeMismatch},
    {"CountBeyondLines",
     [](const LandscapePackage& p) { return With(p, 2, "hills.lnd_XLIST_", " 2147483647 \r\na.x\r\n"); },
     ErrorNumber::InputPastEndOfFile},
    {"TwoHeightMapsOfOneNameIgnoringCase", [](const LandscapePackage& p) { return Plus(p, "HILLS.LND"); },
     ErrorNumber::InvalidFileFormat},
    {"TwoObjectListsOfOneNameIgnoringCase", [](const LandscapePackage& p) { return Plus(p, "Hills.lnd_xlist_"); },
     ErrorNumber::InvalidFileFormat},
    {"NoHeightMap", [](const LandscapePackage& p) { return Without(p, 0); }, ErrorNumber::FileNotFound},
    {"NoSettings", [](const LandscapePackage& p) { return Without(p, 1); }, ErrorNumber::FileNotFound},
    {"NoObjectList", [](const LandscapePackage& p) { return Without(p, 2); }, ErrorNumber::FileNotFound},
    {"MembersOfAnotherName",
     [](const LandscapePackage& p) {
         ZipMembers members = Valid(p);
         // Swaps the five letters "hills" for "other", so "hills.lnd_CONFIG_" becomes
         // "other.lnd_CONFIG_": a complete package, but not one for the name hills.lnd.
         for (auto& member : members) member.first.replace(0, 5, "other");
         return members;
     },
     ErrorNumber::FileNotFound},
};

class ReadBadPackage : public ::testing::TestWithParam<BadPackage> {};

// The archive is written by the zip helper, as the package writer would not produce such members.
// Reading must fail with the row's number and leave the file's bytes as they were.
TEST_P(ReadBadPackage, IsAnErrorAndLeavesTheFile) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    WriteZip(path, GetParam().members(SamplePackage(9)));
    const std::string before = ReadBytes(path);
    const auto result = ReadPackageFile(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, GetParam().error) << result.error().description;
    EXPECT_FALSE(result.error().description.empty());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

INSTANTIATE_TEST_SUITE_P(Table, ReadBadPackage, ::testing::ValuesIn(kBadPackages),
                         [](const auto& info) { return std::string(info.param.name); });

// Members are found ignoring case, so a second one of the same name that way would be ignored or
// taken by its order: the package is refused, naming both.
TEST(ReadBadPackage, NamesTheTwoMembersWhoseNamesMatchIgnoringCase) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ZipMembers members = Valid(SamplePackage(9));
    // Inserted in front of the valid members, so the expected description, which names the two in
    // archive order, begins with the capitalised one.
    members.emplace(members.begin(), "Hills.lnd_CONFIG_", "x");
    WriteZip(path, members);
    const auto result = ReadPackageFile(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().description, "Invalid file format: the members \"Hills.lnd_CONFIG_\" and "
                                          "\"hills.lnd_CONFIG_\" have one name, ignoring case");
}

// Unlike BadPackage, which varies the members of a well-formed zip, a row here changes the raw
// bytes of the file. `bytes` receives a valid archive and may ignore it.
struct BadFile {
    const char* name;
    std::string (*bytes)(const std::string& valid);
    int32_t error;
};

// A zip keeps its directory of members at the end, so the first half of one has none and does not
// open as an archive.
const BadFile kBadFiles[] = {
    {"PlainText", [](const std::string&) { return std::string("not an archive\r\n"); }, ErrorNumber::InvalidFileFormat},
    {"FirstHalfOfAnArchive", [](const std::string& v) { return v.substr(0, v.size() / 2); },
     ErrorNumber::InvalidFileFormat},
    {"DamagedDeflateData",
     [](const std::string& v) {
         std::string damaged = v;
         // XOR with a nonzero value changes each of the 200 bytes. They lie past the first
         // member's header, inside its compressed data, and the directory at the end stays intact,
         // so the damage shows only when the member is inflated or its checksum compared.
         for (size_t i = 200; i < 400; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
         return damaged;
     },
     ErrorNumber::InvalidFileFormat},
};

class ReadBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(ReadBadFile, IsAnErrorAndLeavesTheFile) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, SamplePackage(1)).ok());
    // A valid package is written first and its own bytes are altered, so the rows follow the
    // writer's current output and need no stored sample.
    WriteBytes(path, GetParam().bytes(ReadBytes(path)));
    const std::string before = ReadBytes(path);
    const auto result = ReadPackageFile(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, GetParam().error) << result.error().description;
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

INSTANTIATE_TEST_SUITE_P(Table, ReadBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Names and lines from the file go into the error description; it must stay one line.
struct OutsideText {
    const char* name;
    // The file name is part of the row because it too can carry a line break into the description.
    std::string packageName;
    ZipMembers (*members)(const LandscapePackage&);
    int32_t error;
};

ZipMembers WithObjectList(const LandscapePackage& p, const std::string& list) {
    return With(p, 2, "hills.lnd_XLIST_", list);
}

// Each row brings a control or separator character in by another way: a member name, the package's
// own name, a mesh name, a number and a sky name. The second row's archive is valid but its
// members are called hills.lnd, so the lookup fails and the error is about the name with the line
// feed.
const OutsideText kOutsideTexts[] = {
    {"MemberNameWithLineBreaks", "hills.lnd", [](const LandscapePackage& p) { return Plus(p, "sub/evil\r\nname"); },
     ErrorNumber::InvalidFileFormat},
    {"PackageNameWithLineFeed", "two\nlines.lnd", [](const LandscapePackage& p) { return Valid(p); },
     ErrorNumber::FileNotFound},
    {"MeshNameWithVerticalTab", "hills.lnd",
     [](const LandscapePackage& p) { return WithObjectList(p, " 1 \r\nsub/a\vb.x\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"); },
     ErrorNumber::InvalidFileFormat},
    {"NumberWithEscapes", "hills.lnd",
     [](const LandscapePackage& p) { return WithObjectList(p, " 1 \r\na.x\r\n 1\x1b[2J\r\n 1 \r\n 1 \r\n 1 \r\n"); },
     ErrorNumber::TypeMismatch},
    {"SkyNameWithUnicodeLineSeparator", "hills.lnd",
     [](const LandscapePackage& p) {
         return With(p, 1, "hills.lnd_CONFIG_",
                     "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n../x\xE2\x80\xA8y.bmp\r\nb\r\nc\r\nd\r\n");
     },
     ErrorNumber::InvalidFileFormat},
};

class OutsideTextInErrors : public ::testing::TestWithParam<OutsideText> {};

TEST_P(OutsideTextInErrors, StaysOnOneLine) {
    TempFolder folder;
    const auto path = folder / GetParam().packageName;
    WriteZip(path, GetParam().members(SamplePackage(9)));
    const auto result = ReadPackageFile(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, GetParam().error) << result.error().description;
    const std::string& text = result.error().description;
    // Read as unsigned char, since bytes of UTF-8 text above 127 would be negative as a signed
    // char and fail the comparison. The check covers line feeds, vertical tabs and escapes alike,
    // all below 0x20.
    for (unsigned char c : text) EXPECT_GE(c, 0x20) << text;
    // U+2028 needs a search of its own: its three bytes are all above 0x20 and pass the loop.
    EXPECT_EQ(text.find("\xE2\x80\xA8"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, OutsideTextInErrors, ::testing::ValuesIn(kOutsideTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackageFile, MissingPackageIsFileNotFound) {
    TempFolder folder;
    EXPECT_EQ(ReadPackageFile(folder / "none.lnd").error().number, ErrorNumber::FileNotFound);
    // A folder exists but cannot be read as a package, so it gets a different number from a name
    // that is not there.
    EXPECT_EQ(ReadPackageFile(folder.path()).error().number, ErrorNumber::PathFileAccessError);
}

} // namespace
} // namespace orvalis
