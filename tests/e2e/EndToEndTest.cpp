// Both programs together: a batch script builds a landscape with objects and tiles, the viewer's
// snapshot mode renders it from a fixed camera, and the picture and the log are checked. Then the
// same world with parts broken fails the way the viewer reports failures, without a crash.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ImageComparison.h"
#include "ProgramFolder.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kReference = fs::path(ORVALIS_SOURCE_DIR) / "tests" / "e2e" / "reference" / "world.png";
const fs::path kActualCopy = fs::path(ORVALIS_E2E_OUTPUT_DIR) / "world-actual.png";

std::string WorldScript(const std::string& tree = "tree.x", const std::string& fir = "fir.x",
                        const std::string& rock = "rock.x") {
    std::string script = SourceText("world.rws");
    script = Replaced(script, "MESH_TREE", tree);
    script = Replaced(script, "MESH_FIR", fir);
    return Replaced(script, "MESH_ROCK", rock);
}

// The fixed view of the reference picture: the rock, the tree and the fir on the hillside ahead.
// Thirty frames let the status window slide away, so its frame-rate text is not in the picture.
const QStringList kSnapshot{"--snapshot", "shot.png", "--landscape", "hmp/e2e.lnd", "--size", "320x240",
                            "--camera",   "50,48,80", "--frames",    "30",          "--set",  "Draw Depth=40"};

bool Starts(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// The index of the first line at or after `from` that starts with `prefix`, or -1.
long Find(const std::vector<std::string>& lines, const std::string& prefix, long from = 0) {
    for (long i = std::max(from, 0L); i < static_cast<long>(lines.size()); ++i)
        if (Starts(lines[i], prefix)) return i;
    return -1;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Lines every clean run writes to the log file, in this order.
const char* const kCleanRun[] = {
    "Orvalis Log file, opened:  ",
    "Generating Maths Lookup tables",
    "Preparing To Initialise Graphics Engine",
    "Creating Direct3D8 Device",
    "Loaded Basic Textures",
    "Starting Landscape Texture Loading..",
    "Landscape Texture Loading Complete",
    "Setting Up Sky Textures",
    "Sky Textures loaded successfully",
    "Sky Vertices Generated Successfully",
    "Memory Allocated to Landscape tiles: 31.35mb",
    "Memory Allocated to Oceanscape tiles: 8.99mb",
    "Memory Allocated to Height Map data: 0.95mb",
    "Memory allocated for Normal vector data: 2.86mb",
    "CGraphics::InitialiseGraphicsEngine processed with no errors",
    "Loading Took ",
    "Entering Main Game Loop",
    "Cleaning Up Class Interfaces",
    "Clean Up Complete. Shut down successful",
    "#===========================================#",
};

TEST(EndToEnd, WorldLooksLikeItsReferenceAndLogsTheLoadingSequence) {
    ProgramFolder folder;
    const RunOutcome built = folder.Batch(WorldScript());
    ASSERT_EQ(built.status, 0) << built.err;
    const RunOutcome run = folder.Viewer(kSnapshot);
    ASSERT_EQ(run.status, 0) << run.err << Joined(folder.LogLines());
    EXPECT_EQ(run.out, "shot.png\n");

    const std::vector<std::string> log = folder.LogLines();
    long at = 0;
    for (const char* line : kCleanRun) {
        const long found = Find(log, line, at);
        EXPECT_GE(found, at) << "\"" << line << "\" missing or out of order in\n" << Joined(log);
        if (found >= 0) at = found + 1;
    }

    const QImage shot(QString::fromStdString((folder.root() / "shot.png").string()));
    ASSERT_EQ(shot.size(), QSize(320, 240));
    if (std::getenv("ORVALIS_UPDATE_REFERENCE")) {
        fs::create_directories(kReference.parent_path());
        ASSERT_TRUE(shot.save(QString::fromStdString(kReference.string()), "PNG"));
        GTEST_SKIP() << "wrote the reference " << kReference;
    }
    const QImage reference(QString::fromStdString(kReference.string()));
    ASSERT_FALSE(reference.isNull()) << "no reference picture at " << kReference << "; make it with `make reference`";
    const ImageDifference difference = CompareImages(shot, reference);
    if (!WithinTolerance(difference)) shot.save(QString::fromStdString(kActualCopy.string()), "PNG");
    EXPECT_TRUE(WithinTolerance(difference)) << Describe(difference) << "; the picture is kept as " << kActualCopy;
}

// The viewer's failure lines: the engine's initialisation line, then the main module's.
void ExpectInitialisationFailure(const RunOutcome& run, const std::vector<std::string>& log, long after,
                                 const std::string& initialisationLine) {
    EXPECT_FALSE(run.crashed) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    const long failure = Find(log, initialisationLine, after);
    ASSERT_GE(failure, after) << Joined(log);
    EXPECT_TRUE(Starts(log.at(failure + 1), "Error Detected inside main control module: 0, ")) << Joined(log);
    EXPECT_EQ(Find(log, "Entering Main Game Loop"), -1) << Joined(log);
    // Standard error repeats the failure line.
    EXPECT_NE(run.err.find(log[failure]), std::string::npos) << run.err;
}

TEST(EndToEnd, MissingTilesFailTheLoadWithTheLibrarysText) {
    ProgramFolder folder;
    ASSERT_EQ(folder.Batch(WorldScript()).status, 0);
    fs::remove_all(folder.root() / "tex" / "e2e");
    const RunOutcome run = folder.Viewer(kSnapshot);
    const auto log = folder.LogLines();
    const long started = Find(log, "Starting Landscape Texture Loading..");
    ASSERT_GE(started, 0) << Joined(log);
    EXPECT_EQ(Find(log, "Landscape Texture Loading Complete"), -1);
    ExpectInitialisationFailure(run, log, started, "Error occured in CGraphics::InitialiseGraphicsEngine()");
    // A real error with the library's text naming the first tile, not a loader's failure report
    // (which would carry number 0).
    const std::string& line = log.at(Find(log, "Error occured in CGraphics::InitialiseGraphicsEngine()"));
    EXPECT_FALSE(Starts(line, "Error occured in CGraphics::InitialiseGraphicsEngine()0,")) << line;
    EXPECT_NE(line.find((folder.root() / "tex" / "e2e" / "texturemap00-00.bmp").string()), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(folder.root() / "shot.png"));
}

struct BrokenMesh {
    const char* name;
    const char* file;     // the mesh the tree's entry names
    const char* contents; // written to obj/ when not null
};

void PrintTo(const BrokenMesh& b, std::ostream* out) { *out << b.name; }

class EndToEndBrokenMesh : public ::testing::TestWithParam<BrokenMesh> {};

// The object's two lines, the object loader's line, then the initialisation failure with number 0.
TEST_P(EndToEndBrokenMesh, StopsTheLoadWithTheObjectsTwoLines) {
    const BrokenMesh& c = GetParam();
    ProgramFolder folder;
    if (c.contents) testing::WriteBytes(folder.root() / "obj" / c.file, c.contents);
    ASSERT_EQ(folder.Batch(WorldScript(c.file)).status, 0);
    const RunOutcome run = folder.Viewer(kSnapshot);
    const auto log = folder.LogLines();
    const std::string mesh = (folder.root() / "obj" / c.file).string();
    const long first = Find(log, "An Error has occured whilst trying to load the mesh '" + mesh + "' into Orvalis");
    ASSERT_GE(first, 0) << Joined(log);
    EXPECT_TRUE(Starts(log.at(first + 1), "Err: ")) << Joined(log);
    EXPECT_TRUE(Starts(log.at(first + 2), "error occured in CGraphics::LoadWorldObjects() - ")) << Joined(log);
    ExpectInitialisationFailure(run, log, first + 3, "Error occured in CGraphics::InitialiseGraphicsEngine()0,");
    EXPECT_FALSE(fs::exists(folder.root() / "shot.png"));
}

const BrokenMesh kBrokenMeshes[] = {
    {"NotAMeshFile", "broken.x", "xof 0303txt 0032\nMesh broken {\n  4;\n  1.0;2.0;\n"},
    {"EmptyFile", "empty.x", ""},
    {"FileMissing", "nowhere.x", nullptr},
    // Sound, but every face is a line: vertices and nothing to draw.
    {"LineFacesOnly", "fence.x",
     "xof 0303txt 0032\nMesh fence {\n 4;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n 2;\n 2;0,1;, 2;2,3;;\n}\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, EndToEndBrokenMesh, ::testing::ValuesIn(kBrokenMeshes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndToEndCommandLine, HelpListsTheSnapshotMode) {
    ProgramFolder folder;
    const RunOutcome run = folder.Viewer({"--help"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Orvalis --snapshot OUT.png [--landscape FILE] [--size WxH]"), std::string::npos) << run.out;
}

TEST(EndToEndCommandLine, UnusableArgumentsAreRefusedWithStatusTwo) {
    ProgramFolder folder;
    const RunOutcome missing = folder.Viewer({"--snapshot"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(Starts(missing.err, "Orvalis: unknown argument or missing value: --snapshot\n")) << missing.err;
    const RunOutcome key = folder.Viewer({"--snapshot", "a.png", "--set", "Depth=50"});
    EXPECT_EQ(key.status, 2);
    EXPECT_TRUE(Starts(key.err, "Orvalis: --set: there is no key \"Depth\"; the keys are: ")) << key.err;
    EXPECT_FALSE(fs::exists(folder.root() / "Log.txt"));
}

TEST(EndToEndCommandLine, WithoutADisplayItSaysToUseXvfbRun) {
    ProgramFolder folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    const RunOutcome run = folder.Viewer({"--snapshot", "a.png"}, environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("xvfb-run -a"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder.root() / "a.png"));
}

TEST(EndToEndCommandLine, APictureThatCannotBeWrittenFailsBeforeAnythingIsRendered) {
    ProgramFolder folder;
    ASSERT_EQ(folder.Batch(WorldScript()).status, 0);
    QStringList arguments = kSnapshot;
    arguments[1] = "no-such-folder/shot.png";
    arguments[arguments.indexOf("30")] = "1";
    const RunOutcome run = folder.Viewer(arguments);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Orvalis: cannot write no-such-folder/shot.png"), std::string::npos) << run.err;
    EXPECT_EQ(Find(folder.LogLines(), "Entering Main Game Loop"), -1);
    EXPECT_FALSE(fs::exists(folder.root() / "no-such-folder"));
}

} // namespace
} // namespace orvalis::e2e
