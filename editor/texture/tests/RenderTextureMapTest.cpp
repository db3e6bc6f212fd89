/*
 * Runs the whole texture command against temporary program folders and checks what it leaves
 * behind: tiles, messages, captions and progress widths. The fixture renders once for its whole
 * suite, and its tests only read that run's recorded host, generator and files, so they do not
 * depend on each other's order. The other tests make a generator and folder of their own and cover
 * the runs that end early: refused folder names, unreadable palettes, no tex folder, and a host
 * that asks to stop. Recording hosts stand in for the window, and their lists show how far each
 * run came.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/texture/TextureGenerator.h"
#include "editor/texture/TileFiles.h"
#include "editor/texture/tests/TestSupport.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;
using Rgb = test::BmpPicture::Rgb;

constexpr const char* kSuccess = "Texture Generated Successfully";
constexpr const char* kFailure = "The Texture Could not be generated successfully";

// Flat at 100 with a rough patch over the tiles X 3..6, Y 1..4.
void ShapeLandscape(LandscapeDocument& doc) {
    WriteCells(doc, [&](LandscapeCell& cell) { cell.height = 100.0f; });
    // Eight texels per grid step put the patch at texels 800 to about 1600 across and 400 to about
    // 1200 down; divided by 256, that is tiles 3 to 6 and 1 to 4.
    for (int x = 100; x <= 200; ++x)
        for (int y = 50; y <= 150; ++y) WriteHeight(doc, x, y, float((x * 7 + y * 13) % 256));
}

std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A host whose first event round tries to start the command a second time.
struct ReenteringHost : test::RecordingHost {
    std::function<TextureOutcome()> secondStart;
    std::optional<TextureOutcome> secondOutcome;
    void processEvents() override {
        RecordingHost::processEvents();
        // The outcome is set only when the second start returns, and from then on it keeps later
        // rounds from trying again. The second start reports to a host of its own, so it cannot
        // come back in here.
        if (!secondOutcome && secondStart) secondOutcome = secondStart();
    }
};

// One run of the whole command into Tex/hills, over the tiles and bitmaps an earlier run (and the
// user) left there.
class RenderTextureMapTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        program_ = new test::TempFolder;
        fs::create_directories(folder());
        // Covers each way a file can fare: foreign bitmaps go, whatever the case of their
        // extension, keep.txt stays, and the two stale tiles are replaced by real ones.
        for (const char* stale : {"holiday.bmp", "OLD.BMP", "keep.txt", "texturemap00-00.bmp", "texturemap15-15.bmp"})
            std::ofstream(folder() / stale) << "stale";
        doc_ = new LandscapeDocument;
        ShapeLandscape(*doc_);
        generator_ = new TextureGenerator;
        host_ = new ReenteringHost;
        // Has to be set before the render below, which calls it from its first event round while
        // the generator is still busy.
        host_->secondStart = [] {
            test::RecordingHost ignored;
            return generator_->RenderTextureMap(*doc_, "other", program_->path(), ignored);
        };
        outcome_ = generator_->RenderTextureMap(*doc_, "hills", program_->path(), *host_);
    }
    static void TearDownTestSuite() {
        delete host_;
        delete generator_;
        delete doc_;
        delete program_;
    }
    // Spelled Tex here and tex in the later tests; the command has to find the folder in either
    // spelling.
    static fs::path folder() { return program_->path() / "Tex" / "hills"; }
    static test::BmpPicture tile(int x, int y) {
        auto bmp = test::ReadBmp(folder() / TileFileName(x, y));
        // Throws because ASSERT macros need a function returning void; GoogleTest reports the
        // exception as a failure of the calling test.
        if (!bmp) throw std::runtime_error("unreadable tile " + TileFileName(x, y));
        return *bmp;
    }

    static test::TempFolder* program_;
    static LandscapeDocument* doc_;
    static TextureGenerator* generator_;
    static ReenteringHost* host_;
    static TextureOutcome outcome_;
};

test::TempFolder* RenderTextureMapTest::program_ = nullptr;
LandscapeDocument* RenderTextureMapTest::doc_ = nullptr;
TextureGenerator* RenderTextureMapTest::generator_ = nullptr;
ReenteringHost* RenderTextureMapTest::host_ = nullptr;
// Starts as Failed, so a setup that never reaches the render cannot pass for a success.
TextureOutcome RenderTextureMapTest::outcome_ = TextureOutcome::Failed;

TEST_F(RenderTextureMapTest, SucceedsWithItsMessageAndTurnsAwayASecondStart) {
    EXPECT_EQ(outcome_, TextureOutcome::Generated);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, kSuccess);
    EXPECT_EQ(host_->messages[0].title, "ridgewright");
    EXPECT_EQ(host_->messages[0].icon, MessageIcon::None);
    EXPECT_EQ(host_->captions.back(), "Orvalis: Landscape Generator");
    EXPECT_EQ(host_->widths.back(), 0.0f);
    ASSERT_TRUE(host_->secondOutcome);
    EXPECT_EQ(*host_->secondOutcome, TextureOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(program_->path() / "Tex" / "other"));
}

TEST_F(RenderTextureMapTest, ProgressAndCaptionsFollowTheStages) {
    const auto& widths = host_->widths;
    // One width per height column, palette, texture column and tile, then the final reset to 0,
    // which the sorted check below leaves out.
    ASSERT_EQ(widths.size(), 4000u + 6u + 4000u + 256u + 1u);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end() - 1));
    EXPECT_EQ(widths[4000], 210.0f);
    EXPECT_EQ(widths[4005], 260.0f);
    // Entry 8006 = 4000 + 6 + 4000 is the first saved tile: 1 · 0.25 + 436 = 436.25. The 256th
    // gives 64 + 436 = 500.
    EXPECT_EQ(widths[8006], 436.25f);
    EXPECT_EQ(widths[widths.size() - 2], 500.0f);

    const auto& captions = host_->captions;
    // Saving adds 16 captions, not 256: the caption changes once per tile column, the width with
    // each tile.
    ASSERT_EQ(captions.size(), 4000u + 6u + 4000u + 16u + 1u);
    EXPECT_EQ(captions[3999], "Generating Height Map... 100%");
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(captions[size_t(4000 + k)], "Loading Graphics... [" + std::to_string(k + 1) + "/6]");
    EXPECT_EQ(captions[4006], "Generating Texture Map... 0%");
    // Rounded x / 15: column 1 is 6.67, shown as 7, and column 8 is 53.3, shown as 53.
    const int saving[] = {0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100};
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(captions[size_t(8006 + x)], "Saving Textures... " + std::to_string(saving[x]) + "%");
}

TEST_F(RenderTextureMapTest, FolderHoldsOnlyFreshTilesOf256Square24BitAndWhatIsNoBitmap) {
    std::set<std::string> expected = {"keep.txt"};
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) expected.insert(TileFileName(x, y));
    EXPECT_EQ(FileNames(folder()), expected);
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 16; ++y) {
            const auto bmp = tile(x, y);
            EXPECT_EQ(bmp.width, 256);
            EXPECT_EQ(bmp.height, 256);
            EXPECT_EQ(bmp.bitsPerPixel, 24);
            EXPECT_EQ(bmp.compression, 0u);
        }
    }
}

TEST_F(RenderTextureMapTest, TilePixelIsTheTexelOfItsPlaceAndBlackBeyondTheTexture) {
    // These tiles reach into the rough patch, where neighbouring texels differ; on flat ground a
    // shifted tile would look the same. Their X and Y differ, so swapped axes show as well.
    for (auto [x, y] : {std::pair{4, 2}, {5, 3}, {3, 4}}) {
        const auto bmp = tile(x, y);
        for (int c = 0; c < 256; ++c) {
            for (int s = 0; s < 256; ++s) {
                const Texel& t = generator_->texel(256 * x + c, 256 * y + s);
                ASSERT_EQ(bmp.pixel(c, s), (Rgb{t.red, t.green, t.blue})) << x << "-" << y << " at " << c << ", " << s;
            }
        }
    }
    const Rgb black = {0, 0, 0};
    for (int n = 0; n < 16; ++n) {
        const auto right = tile(15, n);
        const auto bottom = tile(n, 15);
        // Tile 15 begins at texel 15 · 256 = 3840 and the texture ends at 4000, so its pixels from
        // 160 on lie outside.
        for (int a = 160; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                ASSERT_EQ(right.pixel(a, b), black) << "tile 15-" << n << " at " << a << ", " << b;
                ASSERT_EQ(bottom.pixel(b, a), black) << "tile " << n << "-15 at " << b << ", " << a;
            }
        }
        // Pixel 159 is texel 3999, the last coloured column, so the black must not begin any
        // earlier.
        if (n < 15) {
            EXPECT_NE(right.pixel(159, 0), black);
        }
    }
}

TEST_F(RenderTextureMapTest, FlatGroundAt100IsBandOneWithSteepTintAlongTheLastRowAndColumn) {
    const Rgb level = {255, 198, 192}; // slots 1 and 2 at t = 15/85
    // Samples past 3999 are 0. A border texel thus has three of its eight neighbours 100 lower,
    // and the corner texel five, in line with 300 / 8 = 37.5 and 500 / 8 = 62.5. Both give the
    // same tint.
    const Rgb steep = {246, 207, 201}; // G = 37.5 along the border, 62.5 in the corner
    EXPECT_EQ(tile(10, 10).pixel(17, 200), level);
    // The first row and column stay level: the missing neighbours on that side do not count as a
    // drop to 0.
    EXPECT_EQ(tile(10, 0).pixel(5, 0), level);
    EXPECT_EQ(tile(0, 10).pixel(0, 5), level);
    EXPECT_EQ(tile(15, 7).pixel(158, 30), level);
    EXPECT_EQ(tile(15, 7).pixel(159, 30), steep);
    EXPECT_EQ(tile(7, 15).pixel(30, 159), steep);
    EXPECT_EQ(tile(15, 15).pixel(159, 159), steep);
}

// Commands that stop early.
struct FailureCase {
    const char* folderName;
    TextureOutcome outcome;
    bool failureMessage;
};

TEST(RenderTextureMapRefusalTest, UnusableFolderNamesTouchNothing) {
    const FailureCase cases[] = {
        {"", TextureOutcome::Cancelled, false},   {".", TextureOutcome::Failed, true},
        {"..", TextureOutcome::Failed, true},     {"a/b", TextureOutcome::Failed, true},
        {"../tex", TextureOutcome::Failed, true}, {"a\\..\\..", TextureOutcome::Failed, true},
    };
    for (const auto& c : cases) {
        test::TempFolder program;
        fs::create_directories(program.path() / "tex" / "a" / "b");
        // A bitmap lies in each folder a name could lead to, because preparing a tile folder
        // deletes its bitmaps. Under program/tex, "." would reach tex itself, ".." the program
        // folder and "a/b" the nested one.
        for (const auto& file :
             {fs::path("tex/keep.bmp"), fs::path("tex/a/keep.bmp"), fs::path("tex/a/b/keep.bmp"), fs::path("keep.bmp")})
            std::ofstream(program.path() / file) << "x";
        TextureGenerator generator;
        LandscapeDocument doc;
        test::RecordingHost host;
        EXPECT_EQ(generator.RenderTextureMap(doc, c.folderName, program.path() / "tex" / "a", host), c.outcome)
            << c.folderName;
        EXPECT_EQ(generator.RenderTextureMap(doc, c.folderName, program.path(), host), c.outcome) << c.folderName;
        // Both runs above report to the same host, hence two messages for a refused name.
        EXPECT_EQ(host.messages.size(), c.failureMessage ? 2u : 0u) << c.folderName;
        for (const auto& m : host.messages)
            EXPECT_EQ(m.text, std::string(kFailure) + "\n" + c.folderName + " is not a plain folder name");
        // Nothing was recorded, so the name is turned down before the height map starts.
        EXPECT_TRUE(host.widths.empty() && host.captions.empty()) << c.folderName;
        for (const char* file : {"tex/keep.bmp", "tex/a/keep.bmp", "tex/a/b/keep.bmp", "keep.bmp"})
            EXPECT_TRUE(fs::exists(program.path() / file)) << c.folderName << ": " << file;
    }
}

TEST(RenderTextureMapFailureTest, MissingOrUndecodablePaletteEndsTheCommand) {
    test::TempFolder program;
    fs::create_directory(program.path() / "tex");
    const fs::path garbage = program.path() / "grass.jpg";
    std::ofstream(garbage) << "not a picture";
    const std::pair<fs::path, std::string> cases[] = {
        {program.path() / "missing.bmp",
         "palette 1: " + (program.path() / "missing.bmp").string() + " is not a readable picture"},
        {garbage, "palette 1: " + garbage.string() + " is not a readable picture"},
    };
    for (const auto& [palette, reason] : cases) {
        TextureGenerator generator;
        generator.PaletteFiles[1] = palette.string();
        LandscapeDocument doc;
        test::RecordingHost host;
        EXPECT_EQ(generator.RenderTextureMap(doc, "hills", program.path(), host), TextureOutcome::Failed);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, std::string(kFailure) + "\n" + reason);
        EXPECT_EQ(generator.failureReason(), reason);
        // The caption already names the second palette while the width is still the first one's
        // 210: the caption changes before a palette is loaded, the width only afterwards.
        EXPECT_EQ(host.captions.back(), "Loading Graphics... [2/6]"); // left as it was
        EXPECT_EQ(host.widths.back(), 210.0f);
        EXPECT_FALSE(fs::exists(program.path() / "tex" / "hills"));
    }
}

TEST(RenderTextureMapFailureTest, WithoutTexFolderTheSaveFailsAfterTheSynthesis) {
    test::TempFolder program;
    TextureGenerator generator;
    LandscapeDocument doc;
    test::RecordingHost host;
    EXPECT_EQ(generator.RenderTextureMap(doc, "noname", program.path(), host), TextureOutcome::Failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, std::string(kFailure) + "\nthere is no tex folder in " + program.path().string());
    // The synthesis ran to its end, and no saving caption followed, as SaveTiles sets its first
    // one only after 16 tiles.
    EXPECT_EQ(host.captions.back(), "Generating Texture Map... 100%");
    EXPECT_TRUE(fs::is_empty(program.path()));
}

// --- Cancelling ------------------------------------------------------------------------------

// Asks to stop once it has let the window breathe `rounds` times.
struct StoppingHost : test::RecordingHost {
    explicit StoppingHost(int rounds) : left(rounds) {}
    void processEvents() override {
        RecordingHost::processEvents();
        --left;
    }
    // Stays true once the count has run out, so the request holds however late the command asks.
    bool cancelRequested() override { return left <= 0; }
    int left;
};

class RenderTextureMapCancelled : public ::testing::TestWithParam<int> {};

TEST_P(RenderTextureMapCancelled, StopsAndLeavesTheFolderAsItWas) {
    test::TempFolder program;
    const fs::path folder = program.path() / "tex" / "hills";
    fs::create_directories(folder);
    std::ofstream(folder / "texturemap00-00.bmp") << "stale";
    LandscapeDocument doc;
    ShapeLandscape(doc);
    TextureGenerator generator;
    StoppingHost host(GetParam());
    EXPECT_EQ(generator.RenderTextureMap(doc, "hills", program.path(), host), TextureOutcome::Cancelled);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(FileNames(folder), std::set<std::string>{"texturemap00-00.bmp"});
    // A cancelled run restores the caption and the bar, unlike the palette failure above, which
    // leaves both standing.
    EXPECT_EQ(host.captions.back(), "Orvalis: Landscape Generator");
    EXPECT_EQ(host.widths.back(), 0.0f);
}

// The height map alone has 4000 event rounds, so these three stops all come early in the command.
INSTANTIATE_TEST_SUITE_P(AfterRounds, RenderTextureMapCancelled, ::testing::Values(1, 3, 8),
                         [](const auto& info) { return "Round" + std::to_string(info.param); });

} // namespace
} // namespace orvalis::editor
