// Hostile input to the viewer's snapshot mode, a row per input class with the exact error it must
// give: folders, FIFOs and devices as the package, a mesh, Log.txt or the picture, a read-only
// picture, and --set values and picture names it cannot use. Each run is a child process with an
// address-space ceiling and an alarm, so a read without end or a wait for a writer fails the row.
#include <gtest/gtest.h>

#include <functional>

#include "ProgramFolder.h"
#include "shared/OneLineText.h"
#include "shared/testing/BoundedProcess.h"
#include "shared/testing/FileEntries.h"
#include "shared/testing/HostilePictures.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;
using orvalis::testing::BoundedOutcome;
using orvalis::testing::FileEntry;
using orvalis::testing::IsFileEntry;
using orvalis::testing::MakeFileEntry;
using orvalis::testing::ProcessLimits;
using orvalis::testing::RunBoundedProgram;

// llvmpipe and Qt's image workers start dozens of threads, and glibc reserves an arena of address
// space for each; with two arenas (set below for the children) 3 GB leaves room for a whole run and
// still fails the growth of a log read without end, which reached 3.6 GB.
constexpr ProcessLimits kLimits{rlim_t(3) << 30, 120};

// The children inherit it; this process's own allocator is already set up.
const bool kFewArenas = ::setenv("MALLOC_ARENA_MAX", "2", 1) == 0;

struct HostileCase {
    const char* name;
    const char* entryName; // under the program folder ("{R}" in texts)
    FileEntry entry;
    QStringList change; // replaces arguments of the base snapshot, as pairs of option and value
    int status;
    std::string err; // standard error exactly, or lines it must hold when `errIsPart`
    bool errIsPart = false;
    std::function<std::string()> bytes = {}; // written as the entry when given (with FileEntry::None)
};

const QStringList kBase{"--snapshot", "shot.png", "--landscape", "hmp/e2e.lnd", "--size", "320x240", "--frames", "1"};

QStringList Arguments(const HostileCase& c) {
    QStringList arguments = kBase;
    for (qsizetype i = 0; i + 1 < c.change.size(); i += 2) {
        const qsizetype at = arguments.indexOf(c.change[i]);
        if (at >= 0 && c.change[i] != "--set") {
            arguments[at + 1] = c.change[i + 1];
        } else {
            arguments << c.change[i] << c.change[i + 1];
        }
    }
    return arguments;
}

// Standard error without Qt's own notices about the environment, which are not the program's.
std::string ProgramErrors(const std::string& err) {
    std::string kept;
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = std::min(err.find('\n', start), err.size());
        const std::string line = err.substr(start, end - start);
        if (line.rfind("QStandardPaths:", 0) != 0) kept += line + "\n";
        start = end + 1;
    }
    return kept;
}

std::string Substituted(std::string text, const fs::path& root) {
    for (size_t at = text.find("{R}"); at != std::string::npos; at = text.find("{R}"))
        text.replace(at, 3, root.string());
    return text;
}

const std::string kLoadFailure =
    "Error occured in CGraphics::InitialiseGraphicsEngine()0,No error\nError Detected inside main control module: 0, ";

const std::string kLongArgument(131000, '7');
// What a message keeps of kLongArgument: as much as one line of a message holds.
const std::string kCutArgument = orvalis::OneLineText(kLongArgument);

// A valid run-length picture far larger than any fixed texture is drawn: 2 MB for 8192 x 8192.
std::string HugeRunLengthPicture() {
    return orvalis::testing::hostile::TgaClaiming(8192, 8192, true, 18 + 8192 * 8192 / 128 * 4);
}

std::string CutShortRunLengthPicture() {
    const std::string picture = orvalis::testing::hostile::RawPacketTga(64);
    return orvalis::testing::hostile::CutShort(picture, picture.size() * 3 / 5);
}

const HostileCase kCases[] = {
    {"SizeArgumentOfOneHundredThirtyOneThousandCharacters",
     "",
     FileEntry::None,
     {"--size", QString::fromStdString(kLongArgument)},
     2,
     "Orvalis: --size wants WIDTHxHEIGHT, each 16 to 8192, not " + kCutArgument + "\n",
     true},
    {"CameraArgumentOfOneHundredThirtyOneThousandCharacters",
     "",
     FileEntry::None,
     {"--camera", QString::fromStdString(kLongArgument)},
     2,
     "Orvalis: --camera wants X,Z,HEADING[,HEIGHT] with X and Z in 0..499, HEADING in 0..360 degrees and HEIGHT in "
     "0..255, not " +
         kCutArgument + "\n",
     true},
    {"SetKeyOfOneHundredThirtyOneThousandCharacters",
     "",
     FileEntry::None,
     {"--set", QString::fromStdString(kLongArgument + "=1")},
     2,
     "Orvalis: --set: there is no key \"" + kCutArgument + "\"; the keys are: ",
     true},
    {"CompassLargerThanAFixedTextureIsDrawn",
     "tex/compass.bmp",
     FileEntry::None,
     {},
     1,
     "Error occured in CGraphics::InitialiseGraphicsEngine()-2005529767,Invalid data (declares 8192 x 8192 pixels, "
     "more than 1024 on a side: {R}/tex/compass.bmp)\n",
     true,
     HugeRunLengthPicture},
    {"CompassCutShort",
     "tex/compass.bmp",
     FileEntry::None,
     {},
     1,
     "Error occured in CGraphics::InitialiseGraphicsEngine()-2005529767,Invalid data (is cut short: its run-length "
     "packets hold 2432 of its 4096 pixels: {R}/tex/compass.bmp)\n",
     true,
     CutShortRunLengthPicture},
    {"PackageIsAFifo",
     "x.lnd",
     FileEntry::Fifo,
     {"--landscape", "x.lnd"},
     1,
     "Error occured in CGraphics::LoadHeightMapDataEx() 75,Path/File access error: {R}/x.lnd is not a regular file\n" +
         kLoadFailure + "\n",
     true},
    {"PackageIsADevice",
     "x.lnd",
     FileEntry::Device,
     {"--landscape", "x.lnd"},
     1,
     "Error occured in CGraphics::LoadHeightMapDataEx() 75,Path/File access error: {R}/x.lnd is not a regular file\n" +
         kLoadFailure + "\n",
     true},
    {"PackageIsAFolder",
     "x.lnd",
     FileEntry::Folder,
     {"--landscape", "x.lnd"},
     1,
     "Error occured in CGraphics::LoadHeightMapDataEx() 75,Path/File access error: {R}/x.lnd is a folder\n" +
         kLoadFailure + "\n",
     true},
    {"MeshIsAFifo",
     "obj/tree.x",
     FileEntry::Fifo,
     {},
     1,
     "An Error has occured whilst trying to load the mesh '{R}/obj/tree.x' into Orvalis\n"
     "Err: 75; Path/File access error: {R}/obj/tree.x is not a regular file (Path/File access error)\n",
     true},
    {"MeshIsAFolder",
     "obj/tree.x",
     FileEntry::Folder,
     {},
     1,
     "An Error has occured whilst trying to load the mesh '{R}/obj/tree.x' into Orvalis\n"
     "Err: 75; Path/File access error: {R}/obj/tree.x is a folder (Path/File access error)\n",
     true},
    {"LogIsADevice",
     "Log.txt",
     FileEntry::Device,
     {},
     1,
     "Orvalis: Log.txt cannot be written: Path/File access error: {R}/Log.txt is not a regular file\n"},
    {"LogIsAFifo",
     "Log.txt",
     FileEntry::Fifo,
     {},
     1,
     "Orvalis: Log.txt cannot be written: Path/File access error: {R}/Log.txt is not a regular file\n"},
    {"LogIsAFolder",
     "Log.txt",
     FileEntry::Folder,
     {},
     1,
     "Orvalis: Log.txt cannot be written: Path/File access error: {R}/Log.txt is a folder\n"},
    {"PictureIsAFifo",
     "shot.png",
     FileEntry::Fifo,
     {},
     1,
     "Orvalis: Path/File access error: shot.png is not a regular file\n"},
    {"PictureIsADevice",
     "shot.png",
     FileEntry::Device,
     {},
     1,
     "Orvalis: Path/File access error: shot.png is not a regular file\n"},
    {"PictureIsAFolder",
     "shot.png",
     FileEntry::Folder,
     {},
     1,
     "Orvalis: Path/File access error: shot.png is a folder\n"},
    {"PictureIsReadOnly",
     "shot.png",
     FileEntry::ReadOnlyFile,
     {},
     1,
     "Orvalis: Path/File access error: shot.png is read-only\n"},
    {"PictureOfAnUnknownFormat",
     "",
     FileEntry::None,
     {"--snapshot", "shot.xyz"},
     2,
     "Orvalis: --snapshot: no picture format is named .xyz (shot.xyz); the formats are ",
     true},
    {"DrawDepthOutsideItsRange",
     "",
     FileEntry::None,
     {"--set", "Draw Depth=500"},
     2,
     "Orvalis: --set: 500 for Draw Depth is outside 10 to 100\n"},
    {"TextureFilterOutsideItsRange",
     "",
     FileEntry::None,
     {"--set", "Texture Filter=7"},
     2,
     "Orvalis: --set: 7 for Texture Filter is outside 0 to 2\n"},
    {"RendererPastTheDeviceList",
     "",
     FileEntry::None,
     {"--set", "Renderer=5"},
     2,
     "Orvalis: --set: 5 for Renderer is outside 0 to ",
     true},
    {"ResolutionPastTheModeList",
     "",
     FileEntry::None,
     {"--set", "Resolution=99"},
     2,
     "Orvalis: --set: 99 for Resolution is outside 0 to ",
     true},
};

// One built world for every row, copied into each row's own program folder.
class ViewerHostileInputTest : public ::testing::TestWithParam<HostileCase> {
  protected:
    void SetUp() override {
        std::string script = SourceText("world.rws");
        for (const char* mesh : {"MESH_TREE", "MESH_FIR", "MESH_ROCK"})
            script = Replaced(script, mesh, std::string(mesh) == "MESH_TREE" ? "tree.x" : "rock.x");
        ASSERT_EQ(folder_.Batch(script).status, 0);
    }

    ProgramFolder folder_;
};

TEST_P(ViewerHostileInputTest, GivesItsErrorAtOnceAndLeavesTheEntryAsItWas) {
    const HostileCase& c = GetParam();
    const fs::path root = folder_.root();
    const fs::path entry = root / c.entryName;
    if (*c.entryName && !MakeFileEntry(entry, c.entry)) GTEST_SKIP() << "cannot make " << entry << " here";
    if (c.bytes) {
        std::filesystem::remove(entry);
        orvalis::testing::WriteBytes(entry, c.bytes());
    }
    std::vector<std::string> arguments{(root / "Orvalis").string()};
    for (const QString& argument : Arguments(c)) arguments.push_back(argument.toStdString());
    ASSERT_TRUE(kFewArenas);
    const BoundedOutcome run = RunBoundedProgram(arguments, root, kLimits);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << (run.TimedOut() ? " (out of time)" : "") << "\n"
                            << run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string expected = Substituted(c.err, root);
    const std::string err = ProgramErrors(run.err);
    if (c.errIsPart)
        EXPECT_NE(err.find(expected), std::string::npos) << err;
    else
        EXPECT_EQ(err, expected);
    if (*c.entryName) EXPECT_TRUE(IsFileEntry(entry, c.entry)) << entry << " was replaced";
}

INSTANTIATE_TEST_SUITE_P(Rows, ViewerHostileInputTest, ::testing::ValuesIn(kCases), orvalis::testing::ByNameMember{});

// A full program folder (files may not grow, as on a full disk): the run says why on standard error.
TEST(ViewerFullFolder, SaysThatTheLogCouldNotBeWritten) {
    ProgramFolder folder;
    std::string script = SourceText("world.rws");
    for (const char* mesh : {"MESH_TREE", "MESH_FIR", "MESH_ROCK"}) script = Replaced(script, mesh, "rock.x");
    ASSERT_EQ(folder.Batch(script).status, 0);
    constexpr rlim_t kFull = 4096;
    orvalis::testing::WriteBytes(folder.root() / "Log.txt", std::string(kFull, '.'));
    ProcessLimits full = kLimits;
    full.fileSizeBytes = kFull;
    std::vector<std::string> argv{(folder.root() / "Orvalis").string()};
    for (const QString& argument : kBase) argv.push_back(argument.toStdString());
    ASSERT_TRUE(kFewArenas);
    const BoundedOutcome run = RunBoundedProgram(argv, folder.root(), full);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ProgramErrors(run.err), "Orvalis: Log.txt could not be written: Disk full: " +
                                          (folder.root() / "Log.txt").string() + " (File too large)\n");
}

// The picture is written in the format its name gives.
TEST(ViewerSnapshotFormat, AJpegNameGetsJpegBytes) {
    ProgramFolder folder;
    std::string script = SourceText("world.rws");
    for (const char* mesh : {"MESH_TREE", "MESH_FIR", "MESH_ROCK"}) script = Replaced(script, mesh, "rock.x");
    ASSERT_EQ(folder.Batch(script).status, 0);
    QStringList arguments = kBase;
    arguments[1] = "shot.jpg";
    std::vector<std::string> argv{(folder.root() / "Orvalis").string()};
    for (const QString& argument : arguments) argv.push_back(argument.toStdString());
    ASSERT_TRUE(kFewArenas);
    const BoundedOutcome run = RunBoundedProgram(argv, folder.root(), kLimits);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = orvalis::testing::ReadBytes(folder.root() / "shot.jpg");
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF"));
}

} // namespace
} // namespace orvalis::e2e
