/*
 * Runs LoadMeshIsolated against small shell scripts posing as the parser, and against the built
 * parser, and checks the mesh or error it returns. The scripts print an answer file the test has
 * prepared, so the test decides the bytes the viewer receives and the mesh path handed over need
 * not exist. SetMeshParserPath changes state shared by the whole process: it is set before the
 * load, and the tests that install a script clear it again before their folder goes away.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "Fixtures.h"
#include "StandInMeshes.h"
#include "TempFolder.h"
#include "viewer/world/meshimport/MeshAnswer.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {
namespace {

using namespace std::chrono_literals;

using test::Framed;
using test::kLeafMesh;
using test::Triangle;

// The triangle's three vertices are numbered 0 to 2, so index 3 is one past the end. The answer
// built from it is still framed and encoded properly, which leaves only the check of the mesh
// itself to refuse it.
MeshData TriangleWithBadIndex() {
    auto mesh = Triangle();
    mesh.indices[1] = 3;
    return mesh;
}

// The body goes between the interpreter line and a final newline, so callers pass bare shell
// commands. The path returned is what SetMeshParserPath takes.
std::filesystem::path WriteFakeParser(const test::TempFolder& folder, const std::string& script) {
    return test::WriteScript(folder, "fake-parser", "#!/bin/sh\n" + script + "\n");
}

// A stand-in parser: a shell script, optionally with an answer file it can print.
struct FakeParser {
    const char* name;
    const char* script; // "$ANSWER" names the answer file
    int expectedNumber;
    const char* expectedText; // part of the description
    // Left empty, the answer file is still written, with no bytes in it.
    std::string answer = {};
    // The rows that hang expect "300 ms" in the error text, so this default and their texts must
    // change together.
    std::chrono::milliseconds timeLimit = std::chrono::milliseconds(300);

    // GoogleTest finds this by argument lookup and prints the row's name in place of its raw
    // bytes.
    friend void PrintTo(const FakeParser& parser, std::ostream* out) { *out << parser.name; }
};

class LoadMeshWithFakeParser : public ::testing::TestWithParam<FakeParser> {
  protected:
    void SetUp() override {
        // The file is written for each row, and ANSWER is assigned on a line ahead of the row's
        // script. The single quotes keep a path with spaces in one piece.
        const auto answer = folder_.Write("answer.bin", GetParam().answer);
        SetMeshParserPath(WriteFakeParser(folder_, "ANSWER='" + answer.string() + "'\n" + GetParam().script));
    }
    // Runs after a failed ASSERT too, and before folder_ is destroyed, so later tests do not
    // inherit a path into a deleted folder.
    void TearDown() override { SetMeshParserPath({}); }

    test::TempFolder folder_;
};

TEST_P(LoadMeshWithFakeParser, FailsWithItsDescription) {
    const auto started = std::chrono::steady_clock::now();
    // No tree.x is written: the scripts never open the mesh they are asked for.
    const auto mesh = LoadMeshIsolated(folder_.path() / "tree.x", GetParam().timeLimit);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(mesh.ok());
    EXPECT_EQ(mesh.error().number, GetParam().expectedNumber);
    EXPECT_NE(mesh.error().description.find(GetParam().expectedText), std::string::npos) << mesh.error().description;
    // Five seconds allow for a slow machine. With the 300 ms limit the bound is 5.3 s, far below
    // the 30 s a hanging script sleeps.
    EXPECT_LT(elapsed, GetParam().timeLimit + 5s) << "the time limit did not stop the parser";
}

// "exec sleep" replaces the shell, so stopping the parser also stops the sleep and no child keeps
// the pipe open. "exec >&-" closes the output early, so the time limit has to cover the wait for
// the exit as well. Two rows send the same first 40 bytes of an answer: with exit 0 the error is
// about the answer, with exit 1 about the exit code. The too long answer announces one byte over
// kMaxMeshAnswerBytes and then sends zeros without end; its 60 s limit makes the size, not the
// clock, the expected reason.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadMeshWithFakeParser,
    ::testing::Values(
        FakeParser{"Hangs", "exec sleep 30", ErrorNumber::InvalidFileFormat, "did not finish within 300 ms"},
        FakeParser{"HangsAfterClosingItsOutput", "exec >&-\nexec sleep 30", ErrorNumber::InvalidFileFormat,
                   "did not finish within 300 ms"},
        FakeParser{"Crashes", "ulimit -c 0\nkill -SEGV $$", ErrorNumber::InvalidFileFormat, "crashed (signal 11"},
        FakeParser{"FailsWithExitCode", "exit 3", ErrorNumber::InvalidFileFormat, "exit code 3"},
        FakeParser{"AnswersShortThenFails", "head -c 40 \"$ANSWER\"\nexit 1", ErrorNumber::InvalidFileFormat,
                   "exit code 1", Framed(Triangle())},
        FakeParser{"AnswersNothing", "exit 0", ErrorNumber::InvalidFileFormat, "malformed (empty)"},
        FakeParser{"AnswersGarbage", "echo 'Segmentation fault'", ErrorNumber::InvalidFileFormat, "malformed"},
        FakeParser{"AnswersShort", "head -c 40 \"$ANSWER\"", ErrorNumber::InvalidFileFormat, "malformed",
                   Framed(Triangle())},
        FakeParser{"AnswersUnframed", "cat \"$ANSWER\"", ErrorNumber::InvalidFileFormat, "malformed",
                   EncodeMeshAnswer(Triangle())},
        FakeParser{"AnnouncesTooLongAnAnswer", "cat \"$ANSWER\"\nexec cat /dev/zero", ErrorNumber::InvalidFileFormat,
                   "too much data", EncodeMeshAnswerHeader(kMaxMeshAnswerBytes + 1), 60s},
        FakeParser{"AnswersIndexOutsideVertices", "cat \"$ANSWER\"", ErrorNumber::InvalidFileFormat,
                   "refers to vertex 3 of 3", Framed(TriangleWithBadIndex())},
        FakeParser{"ReportsImporterError", "cat \"$ANSWER\"", ErrorNumber::FileNotFound, "File not found",
                   FrameMeshAnswer(EncodeMeshAnswer(MakeError(ErrorNumber::FileNotFound, "File not found")))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadMeshIsolated, TakesAValidAnswer) {
    test::TempFolder folder;
    const auto answer = folder.Write("answer.bin", Framed(Triangle()));
    SetMeshParserPath(WriteFakeParser(folder, "cat '" + answer.string() + "'"));
    const auto mesh = LoadMeshIsolated(folder.path() / "tree.x");
    // Cleared before the checks, because a failing ASSERT leaves the test at once and would skip
    // it.
    SetMeshParserPath({});
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    EXPECT_EQ(mesh->indices, Triangle().indices);
    EXPECT_EQ(mesh->materials[0].textureFile, "leaf.png");
}

// The answer is written only after the importer is done, so a whole, sound answer stands even when
// the parser goes wrong while ending.
TEST(LoadMeshIsolated, WholeAnswerStandsWhateverTheExitAfterIt) {
    test::TempFolder folder;
    const auto answer = folder.Write("answer.bin", Framed(Triangle()));
    // The script prints the answer, closes its output, lingers for a second and then exits with 1,
    // so success shows that the load judged the answer and not the exit code.
    SetMeshParserPath(WriteFakeParser(folder, "cat '" + answer.string() + "'\nexec >&-\nsleep 1\nexit 1"));
    const auto started = std::chrono::steady_clock::now();
    const auto mesh = LoadMeshIsolated(folder.path() / "tree.x", std::chrono::seconds(5));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    SetMeshParserPath({});
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    EXPECT_EQ(mesh->indices, Triangle().indices);
    // The script sleeps 1000 ms after answering, so a load that waited for its exit could not come
    // in under 900 ms.
    EXPECT_LT(elapsed, std::chrono::milliseconds(900)) << "waited for the parser to end";
}

// Each load starts the parser for the next one; switching executables must not reuse it.
TEST(LoadMeshIsolated, ParserStartedAheadServesOnlyItsOwnExecutable) {
    test::TempFolder folder;
    test::UseBuiltMeshParser();
    const auto leaf = folder.Write("leaf.x", kLeafMesh);
    // Leaves a built parser waiting, which the load after the switch must pass over.
    ASSERT_TRUE(LoadMeshIsolated(leaf).ok());
    const auto answer = folder.Write("answer.bin", Framed(Triangle()));
    SetMeshParserPath(WriteFakeParser(folder, "cat '" + answer.string() + "'"));
    const auto mesh = LoadMeshIsolated(leaf);
    SetMeshParserPath({});
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    EXPECT_EQ(mesh->materials[0].textureFile, "leaf.png");
}

// The parser for the second load is started while the caller is still in the first folder.
TEST(LoadMeshIsolated, RelativePathMeansTheCallersCurrentFolder) {
    test::TempFolder first, second;
    test::UseBuiltMeshParser();
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before the temporary folders are removed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(first.path());
    const auto firstLoad = LoadMeshIsolated(first.Write("tree.x", kLeafMesh));
    std::filesystem::current_path(second.path());
    second.Write("leaf.x", kLeafMesh);
    // leaf.x exists only in the second folder. A parser started in the first one would miss it if
    // it got the bare name, so the name has to be resolved against the caller's folder at the time
    // of the call.
    const auto secondLoad = LoadMeshIsolated("leaf.x");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(firstLoad.ok());
    EXPECT_TRUE(secondLoad.ok()) << secondLoad.error().description;
}

TEST(LoadMeshIsolated, MissingParserIsAnError) {
    test::TempFolder folder;
    SetMeshParserPath(folder.path() / "no-such-parser");
    const auto mesh = LoadMeshIsolated(folder.path() / "tree.x");
    SetMeshParserPath({});
    ASSERT_FALSE(mesh.ok());
    EXPECT_EQ(mesh.error().number, ErrorNumber::FileNotFound);
    // tree.x is missing as well and would give the same number, so only the text shows that it was
    // the parser that failed.
    EXPECT_NE(mesh.error().description.find("could not be started"), std::string::npos);
}

// A parser file still held open for writing for a moment (as a child being started by another
// thread holds a copy of the descriptor a test wrote it through) is started once it is let go.
TEST(LoadMeshIsolated, ParserHeldOpenForWritingStartsOnceItIsLetGo) {
    test::TempFolder folder;
    const auto leaf = folder.Write("leaf.x", kLeafMesh);
    const auto answer = folder.Write("answer.bin", Framed(Triangle()));
    const auto parser = WriteFakeParser(folder, "cat '" + answer.string() + "'");
    // Linux refuses to execute a file that is open for writing. O_CLOEXEC keeps a started child
    // from carrying this descriptor past its own exec.
    const int writer = ::open(parser.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Closes the descriptor after 50 ms, while the load below may already be trying to start the
    // parser.
    std::thread letGo([writer] {
        std::this_thread::sleep_for(50ms);
        ::close(writer);
    });
    SetMeshParserPath(parser);
    const auto mesh = LoadMeshIsolated(leaf);
    SetMeshParserPath({});
    // Joined before the ASSERT: leaving the test with a joinable std::thread would end the whole
    // program.
    letGo.join();
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
}

TEST(LoadMeshIsolated, ParserThatIsNotExecutableIsAnError) {
    test::TempFolder folder;
    // Written without execute permission, so the file is found but cannot be started, which gives
    // an access error and not FileNotFound.
    SetMeshParserPath(folder.Write("fake-parser", "#!/bin/sh\n"));
    const auto mesh = LoadMeshIsolated(folder.path() / "tree.x");
    SetMeshParserPath({});
    ASSERT_FALSE(mesh.ok());
    EXPECT_EQ(mesh.error().number, ErrorNumber::PathFileAccessError);
}

TEST(LoadMeshIsolated, MissingMeshFileIsFileNotFound) {
    test::TempFolder folder;
    test::UseBuiltMeshParser();
    const auto mesh = LoadMeshIsolated(folder.path() / "tree.x");
    ASSERT_FALSE(mesh.ok());
    EXPECT_EQ(mesh.error().number, ErrorNumber::FileNotFound);
}

TEST(LoadMeshIsolated, FileThatIsNoMeshFailsCleanly) {
    test::TempFolder folder;
    test::UseBuiltMeshParser();
    // The file header is well formed but the Frame block is never closed, so the failure comes
    // from parsing and not from an unknown format.
    const auto mesh = LoadMeshIsolated(folder.Write("tree.x", "xof 0303txt 0032\nFrame {"));
    ASSERT_FALSE(mesh.ok());
    EXPECT_EQ(mesh.error().number, ErrorNumber::InvalidFileFormat);
}

// A sound file whose faces are all lines: four vertices and nothing to draw.
TEST(LoadMeshIsolated, MeshOfLinesOnlyIsRefused) {
    test::TempFolder folder;
    test::UseBuiltMeshParser();
    // The faces "2;0,1" and "2;2,3" have two corners each, so neither yields a triangle.
    const auto mesh = LoadMeshIsolated(
        folder.Write("fence.x", "xof 0303txt 0032\n"
                                "Mesh fence {\n 4;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n 2;\n 2;0,1;, 2;2,3;;\n}\n"));
    ASSERT_FALSE(mesh.ok());
    EXPECT_EQ(mesh.error().number, ErrorNumber::InvalidFileFormat);
    EXPECT_EQ(mesh.error().description, "Invalid mesh data: no triangles");
}

// The generated normal of the leaf points up.
TEST(LoadMeshIsolated, GeneratesMissingNormals) {
    test::TempFolder folder;
    test::UseBuiltMeshParser();
    const auto mesh = LoadMeshIsolated(folder.Write("leaf.x", kLeafMesh));
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    // Without this count an empty vertex list would pass the loop below unchecked.
    ASSERT_EQ(mesh->vertices.size(), 3u);
    for (const auto& vertex : mesh->vertices) {
        EXPECT_NEAR(vertex.nx, 0, 1e-6);
        EXPECT_NEAR(vertex.ny, 1, 1e-6);
        EXPECT_NEAR(vertex.nz, 0, 1e-6);
    }
}

TEST(MeshParserPath, DefaultsToTheProgramsFolder) {
    SetMeshParserPath({});
    // /proc/self/exe links to the running program, here the test itself. Clearing the path
    // therefore means the parser beside the program, wherever the current folder is.
    EXPECT_EQ(MeshParserPath(), std::filesystem::read_symlink("/proc/self/exe").parent_path() / kMeshParserName);
}

} // namespace
} // namespace orvalis::viewer
