/*
 * Checks how a landscape package's three members are turned into bytes and back: the height map,
 * the settings text and the object list. Each pair of functions is tried in both directions, first
 * against literal bytes or text that fix the stored format, then by decoding what was encoded. Bad
 * input must come back as a result holding an error number, and two tables of broken texts drive
 * those cases through parameterised tests. Line counts, ranges and file names are all tested,
 * since a reader has to tell a short member from a malformed one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shared/Package.h"

namespace orvalis {
namespace {

// A tie goes to the even neighbour, so 127.5 rises to 128 while 126.5 falls to 126. Normals are
// scaled by 10000 before rounding: -0.70710677 becomes -7071.0677 and is stored as -7071.
TEST(EncodeCell, RoundsHeightHalvesToEvenAndNormalsToFourDecimals) {
    EXPECT_EQ(EncodeCell(127.5f, 0, 0, 0).height, 128);
    EXPECT_EQ(EncodeCell(126.5f, 0, 0, 0).height, 126);
    EXPECT_EQ(EncodeCell(0.5f, 0, 0, 0).height, 0);
    EXPECT_EQ(EncodeCell(255.0f, 0, 0, 0).height, 255);
    // 0.03125 is 1/32, which a float holds exactly, so the scaled value is a true tie and not a
    // near miss.
    const PackedCell cell = EncodeCell(10, -0.70710677f, 1.0f, 0.03125f);
    EXPECT_EQ(cell.normalX, -7071);
    EXPECT_EQ(cell.normalY, 10000);
    EXPECT_EQ(cell.normalZ, 312); // 312.5 goes to the even neighbour
}

// The range is judged after rounding: -0.6 rounds to -1 and is refused, while -0.4 rounds to 0 and
// passes. NaN must be refused explicitly in effect, because it has no integer value to round to.
TEST(EncodeCellChecked, ReportsValuesThatDoNotFitAsOverflow) {
    for (float height : {256.0f, -0.6f, std::nanf(""), INFINITY}) {
        const auto result = EncodeCellChecked(height, 0, 1, 0);
        ASSERT_FALSE(result.ok()) << height;
        EXPECT_EQ(result.error().number, ErrorNumber::Overflow);
    }
    EXPECT_EQ(EncodeCellChecked(1, std::nanf(""), 0, 0).error().number, ErrorNumber::Overflow);
    EXPECT_EQ(EncodeCellChecked(-0.4f, 0, 1, 0)->height, 0);
}

TEST(HeightMapMember, PlacesCellsRowAfterRowLittleEndian) {
    std::vector<PackedCell> cells(kCellCount);
    // With 500 cells to a row, this index is column 1 of row 2, cell 1001. A mix-up of rows and
    // columns would put the cell's bytes elsewhere.
    cells[1 + 500 * 2] = PackedCell{200, -7071, 10000, 1};
    const std::string bytes = EncodeHeightMapMember(cells);
    ASSERT_EQ(bytes.size(), 1750000u);
    // Height takes one byte and each normal two, low byte first: 200 is C8, -7071 is E461 and so
    // 61 E4, and 10000 is 2710 and so 10 27. The length 7 is needed because the last byte is zero;
    // without it the string would end before that byte.
    const std::string expected("\xC8\x61\xE4\x10\x27\x01\x00", 7);
    EXPECT_EQ(bytes.substr(7 * (1 + 500 * 2), 7), expected);
    // The cells before this one are zero, so the first nonzero byte must be at 7 * 1001 = 7007.
    EXPECT_EQ(bytes.find_first_not_of('\0'), size_t(7 * 1001));

    const auto decoded = DecodeHeightMapMember(bytes);
    ASSERT_TRUE(decoded.ok());
    const PackedCell& back = (*decoded)[1 + 500 * 2];
    EXPECT_EQ(back.height, 200);
    EXPECT_EQ(back.normalX, -7071);
    EXPECT_EQ(back.normalY, 10000);
    EXPECT_EQ(back.normalZ, 1);
}

// Runs through the whole int16_t range. The counter is an int because it must reach 32768 to end
// the loop, which an int16_t cannot hold.
TEST(DecodeNormalComponent, EqualsTheDoubleDivisionRoundedToSingle) {
    for (int v = -32768; v <= 32767; ++v) {
        const auto value = static_cast<int16_t>(v);
        ASSERT_EQ(DecodeNormalComponent(value), static_cast<float>(v / 10000.0)) << v;
    }
    EXPECT_EQ(DecodeNormalComponent(-7071), -0.7071f);
}

// Sizes one byte below and above 1750000 show that the length must match exactly: neither a
// missing tail nor an extra byte is tolerated.
TEST(HeightMapMember, RefusesAnyOtherSize) {
    for (size_t size : {size_t(0), size_t(1749999), size_t(1750001)}) {
        const auto result = DecodeHeightMapMember(std::string(size, '\0'));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().number, ErrorNumber::InvalidFileFormat);
    }
}

// Every colour value differs from the others, so two swapped fields show up in the text. The empty
// third sky name and the blank inside the fourth are edge cases for the line format.
WorldSettings SampleSettings() {
    WorldSettings s;
    s.fogRed = 1, s.fogGreen = 2, s.fogBlue = 3;
    s.waterRed = 50, s.waterGreen = 60, s.waterBlue = 70, s.waterAlpha = 40;
    s.WaterLevel = 12.0f;
    s.WaterRoughness = 2.5f;
    s.SkyTextureNames = {"north.bmp", "east.jpg", "", "west sky.tga"};
    return s;
}

// The fourth line is the alpha value 40, ahead of 50, 60 and 70. Numbers carry a blank on both
// sides and names do not. An empty sky name still takes up a line, otherwise the names after it
// would move up.
TEST(SettingsMember, WritesThirteenLinesAlphaBeforeTheWaterColour) {
    EXPECT_EQ(EncodeSettingsMember(SampleSettings()),
              " 1 \r\n 2 \r\n 3 \r\n 40 \r\n 50 \r\n 60 \r\n 70 \r\n 12 \r\n 2.5 \r\n"
              "north.bmp\r\neast.jpg\r\n\r\nwest sky.tga\r\n");
}

// The round trip loses fractions: roughness is written as 2.5 but read as a whole number, and the
// tie goes to the even 2.
TEST(SettingsMember, ReadsBackLevelAndRoughnessAsWholeNumbers) {
    const auto s = DecodeSettingsMember(EncodeSettingsMember(SampleSettings()));
    ASSERT_TRUE(s.ok()) << s.error().description;
    EXPECT_EQ(s->fogRed, 1);
    EXPECT_EQ(s->fogBlue, 3);
    EXPECT_EQ(s->waterAlpha, 40);
    EXPECT_EQ(s->waterRed, 50);
    EXPECT_EQ(s->waterBlue, 70);
    EXPECT_EQ(s->WaterLevel, 12.0f);
    EXPECT_EQ(s->WaterRoughness, 2.0f);
    EXPECT_EQ(s->SkyTextureNames[0], "north.bmp");
    EXPECT_EQ(s->SkyTextureNames[2], "");
    EXPECT_EQ(s->SkyTextureNames[3], "west sky.tga");
}

TEST(SettingsMember, StripsBlanksAroundNamesAndAcceptsBareLineFeeds) {
    // Exactly thirteen lines, the last without a line end. The level 3.5 is a tie that rounds up
    // to the even 4.
    const auto s = DecodeSettingsMember("0\n0\n0\n0\n0\n0\n0\n3.5\nx\n  a.bmp  \nb\nc\nd");
    ASSERT_TRUE(s.ok()) << s.error().description;
    EXPECT_EQ(s->WaterLevel, 4.0f);
    EXPECT_EQ(s->WaterRoughness, 0.0f); // text that does not start with a number counts as 0
    EXPECT_EQ(s->SkyTextureNames[0], "a.bmp");
    EXPECT_EQ(s->SkyTextureNames[3], "d");
}

// One broken text and the error number it must give, used by both the settings and the object list
// tables. The name becomes part of the test's name, so it must stay alphanumeric and unique within
// its table.
struct BadText {
    const char* name;
    std::string text;
    int32_t error;
};

// Builds thirteen valid lines and replaces one, so only that line can cause the error. Lines count
// from 1, and the caller must pass 1 to 13.
std::string SettingsWith(size_t line, const std::string& value) {
    std::vector<std::string> lines = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d"};
    lines[line - 1] = value;
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

class BadSettings : public testing::TestWithParam<BadText> {};

TEST_P(BadSettings, IsAnError) {
    const auto result = DecodeSettingsMember(GetParam().text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, GetParam().error) << result.error().description;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSettings,
    testing::Values(BadText{"TwelveLines",
                            " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n 9 \r\na\r\nb\r\nc\r\n",
                            ErrorNumber::InputPastEndOfFile},
                    BadText{"Empty", "", ErrorNumber::InputPastEndOfFile},
                    BadText{"FogAbove255", SettingsWith(1, " 256 "), ErrorNumber::Overflow},
                    BadText{"NegativeLevel", SettingsWith(8, "-1 "), ErrorNumber::Overflow},
                    BadText{"RoughnessAbove255", SettingsWith(9, "300.2"), ErrorNumber::Overflow},
                    BadText{"SkyNameWithFolder", SettingsWith(10, "..\\sky.bmp"), ErrorNumber::InvalidFileFormat},
                    BadText{"SkyNameAbsolute", SettingsWith(13, "/etc/passwd"), ErrorNumber::InvalidFileFormat}),
    [](const auto& info) { return std::string(info.param.name); });

// The mesh name is the last field of the entry but the first line of its text, followed by the
// four numbers in field order.
TEST(ObjectListMember, WritesCountThenFiveLinesPerObject) {
    const std::vector<ObjectEntry> objects = {{10.25f, 3.5f, 20.0f, 1.0f, "tree.x"},
                                              {0.5f, 0.00001f, 499.75f, 2.0f, "rock.x"}};
    EXPECT_EQ(EncodeObjectListMember(objects), " 2 \r\ntree.x\r\n 10.25 \r\n 3.5 \r\n 20 \r\n 1 "
                                               "\r\nrock.x\r\n .5 \r\n 1E-05 \r\n 499.75 \r\n 2 \r\n");
    // An empty list still writes its count, since a member with no text at all is an error when
    // read.
    EXPECT_EQ(EncodeObjectListMember({}), " 0 \r\n");

    // Unlike the settings' level and roughness, these numbers keep their fractions when read back.
    const auto back = DecodeObjectListMember(EncodeObjectListMember(objects));
    ASSERT_TRUE(back.ok()) << back.error().description;
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].meshFile, "rock.x");
    EXPECT_EQ((*back)[1].height, 0.00001f);
    EXPECT_EQ((*back)[1].y, 499.75f);
    EXPECT_EQ((*back)[1].scale, 2.0f);
}

// Blanks around a mesh name are kept, where those around a sky name are stripped.
TEST(ObjectListMember, TakesTheMeshLineAsIs) {
    const auto back = DecodeObjectListMember("1\r\n tree .x \r\n1\r\n2\r\n3\r\n4\r\n");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ((*back)[0].meshFile, " tree .x ");
    EXPECT_EQ((*back)[0].y, 3.0f);
}

class BadObjectList : public testing::TestWithParam<BadText> {};

TEST_P(BadObjectList, IsAnError) {
    const auto result = DecodeObjectListMember(GetParam().text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, GetParam().error) << result.error().description;
}

// Two objects need 1 + 2 * 5 = 11 lines, and MoreObjectsThanLines has ten. The count 2000000000
// fits a 32-bit integer, so HugeCountFewLines must fail by running out of lines, not by overflow.
// An empty scale is a type mismatch here, although an empty number line in the settings reads as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BadObjectList,
    testing::Values(BadText{"Empty", "", ErrorNumber::InputPastEndOfFile},
                    BadText{"NegativeCount", "-1 \r\n", ErrorNumber::SubscriptOutOfRange},
                    BadText{"CountNotANumber", "abc\r\n", ErrorNumber::TypeMismatch},
                    BadText{"CountTooLargeForALong", "9999999999\r\n", ErrorNumber::Overflow},
                    BadText{"MoreObjectsThanLines", " 2 \r\na.x\r\n1\r\n2\r\n3\r\n4\r\nb.x\r\n1\r\n2\r\n3\r\n",
                            ErrorNumber::InputPastEndOfFile},
                    BadText{"HugeCountFewLines", " 2000000000 \r\na.x\r\n1\r\n2\r\n3\r\n4\r\n",
                            ErrorNumber::InputPastEndOfFile},
                    BadText{"CoordinateNotANumber", "1\r\na.x\r\nzz\r\n2\r\n3\r\n4\r\n", ErrorNumber::TypeMismatch},
                    BadText{"ScaleEmpty", "1\r\na.x\r\n1\r\n2\r\n3\r\n\r\n", ErrorNumber::TypeMismatch},
                    BadText{"HeightTooLarge", "1\r\na.x\r\n1\r\n1e40\r\n3\r\n4\r\n", ErrorNumber::Overflow},
                    BadText{"MeshWithFolder", "1\r\n../a.x\r\n1\r\n2\r\n3\r\n4\r\n", ErrorNumber::InvalidFileFormat}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis
