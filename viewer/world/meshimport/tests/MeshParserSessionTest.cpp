// One helper for the meshes of a load: asked again while it answers soundly, replaced when it
// fails, with the same error as a file parsed on its own.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "StandInMeshes.h"
#include "TempFolder.h"
#include "viewer/world/meshimport/MeshAnswer.h"
#include "viewer/world/meshimport/MeshParserSession.h"
#include "viewer/world/meshimport/MeshRequest.h"

namespace orvalis::viewer {
namespace {

using test::Framed;
using test::kLeafMesh;
using test::Triangle;

// A stand-in helper that waits for its first request's first byte; the first one started (while
// `marker` does not exist) makes it, runs `firstRun` and crashes; every later one prints two
// answers from the file `quotedAnswer` names and reads its requests to their end.
std::filesystem::path CrashingOnceHelper(const test::TempFolder& folder, const std::filesystem::path& marker,
                                         const std::string& firstRun, const std::string& quotedAnswer) {
    const std::string quotedMarker = "'" + marker.string() + "'";
    return test::WriteScript(folder, "stand-in",
                             "#!/bin/sh\nulimit -c 0\nhead -c 1 > /dev/null\nif [ ! -e " + quotedMarker +
                                 " ]; then\n  touch " + quotedMarker + "\n" + firstRun + "  kill -SEGV $$\nfi\ncat " +
                                 quotedAnswer + " " + quotedAnswer + "\nexec cat > /dev/null\n");
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A stand-in helper that notes its process id in `asked` once its first request arrives, then
// writes `answers` framed answers ahead and waits for its requests to end.
class StandInHelper {
  public:
    explicit StandInHelper(int answers, const char* afterAnswers = "exec cat > /dev/null") {
        const auto answer = folder_.Write("answer.bin", Framed(Triangle()));
        std::string script = "#!/bin/sh\nhead -c 1 > /dev/null\necho $$ >> '" + asked().string() + "'\n";
        for (int k = 0; k < answers; ++k) script += "cat '" + answer.string() + "'\n";
        script += afterAnswers;
        script += "\n";
        const auto helper = folder_.Write("stand-in", script);
        ::chmod(helper.c_str(), 0755);
        SetMeshParserPath(helper);
    }
    ~StandInHelper() { SetMeshParserPath({}); }
    std::filesystem::path asked() const { return folder_.path() / "asked.txt"; }
    std::filesystem::path file(const char* name) const { return folder_.path() / name; }

  private:
    test::TempFolder folder_;
};

TEST(MeshParserSession, AllTheFilesOfALoadGoToOneHelper) {
    StandInHelper helper(3);
    {
        MeshParserSession session;
        for (const char* name : {"tree.x", "fir.x", "rock.x"}) {
            const auto mesh = session.Parse(helper.file(name));
            ASSERT_TRUE(mesh.ok()) << name << ": " << mesh.error().description;
            EXPECT_EQ(mesh->indices, Triangle().indices);
        }
    }
    EXPECT_EQ(Lines(helper.asked()).size(), 1u) << "each file started a helper of its own";
}

// A helper that stops after an answer (as one does that waited too long for the next request) is
// replaced for the next file, which still loads.
TEST(MeshParserSession, AHelperThatEndedAfterAnsweringIsReplaced) {
    StandInHelper helper(1, "exit 0");
    MeshParserSession session;
    for (const char* name : {"tree.x", "fir.x", "rock.x"}) {
        const auto mesh = session.Parse(helper.file(name));
        ASSERT_TRUE(mesh.ok()) << name << ": " << mesh.error().description;
    }
    EXPECT_EQ(Lines(helper.asked()).size(), 3u);
}

// The first helper answers the first file and crashes on the second: only that file fails, with
// the error a crash gives, and the files after it load through a fresh helper.
TEST(MeshParserSession, ACrashCostsOnlyItsOwnFile) {
    test::TempFolder folder;
    const auto answer = folder.Write("answer.bin", Framed(Triangle()));
    const auto first = folder.path() / "tree.x";
    const auto marker = folder.path() / "crashed-once";
    // Helpers are started ahead, so each learns its part only once its first request has come.
    const std::string restOfRequest = std::to_string(EncodeMeshRequest(first).size() - 1);
    const std::string quotedAnswer = "'" + answer.string() + "'";
    const auto script = CrashingOnceHelper(folder, marker,
                                           "  head -c " + restOfRequest + " > /dev/null\n  cat " + quotedAnswer +
                                               "\n  head -c 1 > /dev/null\n",
                                           quotedAnswer);
    SetMeshParserPath(script);
    MeshParserSession session;
    const auto answered = session.Parse(first);
    ASSERT_TRUE(answered.ok()) << answered.error().description;
    const auto crashed = session.Parse(folder.path() / "fir.x");
    ASSERT_FALSE(crashed.ok());
    EXPECT_EQ(crashed.error().number, ErrorNumber::InvalidFileFormat);
    EXPECT_EQ(crashed.error().description.rfind("The mesh parser crashed (signal 11", 0), 0u)
        << crashed.error().description;
    for (const char* name : {"rock.x", "bush.x"}) {
        const auto after = session.Parse(folder.path() / name);
        EXPECT_TRUE(after.ok()) << name << ": " << after.error().description;
    }
    SetMeshParserPath({});
}

// A hang past the time limit is that file's error; the next file gets a helper that answers.
TEST(MeshParserSession, AHangCostsOnlyItsOwnFile) {
    test::TempFolder folder;
    const auto answer = folder.Write("answer.bin", Framed(Triangle()));
    const auto marker = folder.path() / "hung-once";
    // The first helper asked hangs; every later one answers.
    const auto script =
        folder.Write("stand-in", "#!/bin/sh\nhead -c 1 > /dev/null\n"
                                 "if [ ! -e '" +
                                     marker.string() + "' ]; then touch '" + marker.string() +
                                     "'; exec sleep 30; fi\ncat '" + answer.string() + "'\nexec cat > /dev/null\n");
    ::chmod(script.c_str(), 0755);
    SetMeshParserPath(script);
    MeshParserSession session;
    const auto hung = session.Parse(folder.path() / "tree.x", std::chrono::milliseconds(300));
    ASSERT_FALSE(hung.ok());
    EXPECT_EQ(hung.error().description, "The mesh parser did not finish within 300 ms");
    const auto next = session.Parse(folder.path() / "fir.x");
    EXPECT_TRUE(next.ok()) << next.error().description;
    SetMeshParserPath({});
}

// Files named ahead come back in their order, each as it comes parsed alone; one asked out of that
// order is still answered.
TEST(MeshParserSession, FilesNamedAheadAreAnsweredAsAlone) {
    test::TempFolder folder;
    test::UseBuiltMeshParser();
    const auto leaf = folder.Write("leaf.x", kLeafMesh);
    const auto broken = folder.Write("broken.x", "xof 0303txt 0032\nFrame {");
    const auto missing = folder.path() / "missing.x";
    const std::vector<std::filesystem::path> files = {leaf, broken, missing, leaf};
    std::vector<Result<MeshData>> alone;
    for (const auto& file : files) alone.push_back(LoadMeshIsolated(file));

    MeshParserSession session;
    session.Expect(files);
    for (size_t k = 0; k < files.size(); ++k) {
        const auto mesh = session.Parse(files[k]);
        ASSERT_EQ(mesh.ok(), alone[k].ok()) << files[k];
        if (mesh.ok())
            EXPECT_EQ(mesh->indices, alone[k]->indices);
        else
            EXPECT_EQ(mesh.error().description, alone[k].error().description);
    }
    session.Expect({leaf, broken});
    const auto outOfOrder = session.Parse(missing);
    ASSERT_FALSE(outOfOrder.ok());
    EXPECT_EQ(outOfOrder.error().number, ErrorNumber::FileNotFound);
    EXPECT_TRUE(session.Parse(leaf).ok());
    SetMeshParserPath({});
}

// A crash among files named ahead costs that file only: the ones after it are asked again.
TEST(MeshParserSession, ACrashAmongFilesNamedAheadCostsOnlyItsOwnFile) {
    test::TempFolder folder;
    const auto answer = folder.Write("answer.bin", Framed(Triangle()));
    const auto marker = folder.path() / "crashed-once";
    // The first helper asked answers once, then crashes; every later one answers.
    const std::string quotedAnswer = "'" + answer.string() + "'";
    const auto script = CrashingOnceHelper(folder, marker, "  cat " + quotedAnswer + "\n", quotedAnswer);
    SetMeshParserPath(script);
    const std::vector<std::filesystem::path> files = {folder.path() / "tree.x", folder.path() / "fir.x",
                                                      folder.path() / "rock.x"};
    MeshParserSession session;
    session.Expect(files);
    EXPECT_TRUE(session.Parse(files[0]).ok());
    const auto crashed = session.Parse(files[1]);
    ASSERT_FALSE(crashed.ok());
    EXPECT_EQ(crashed.error().description.rfind("The mesh parser crashed (signal 11", 0), 0u)
        << crashed.error().description;
    const auto after = session.Parse(files[2]);
    EXPECT_TRUE(after.ok()) << after.error().description;
    SetMeshParserPath({});
}

} // namespace
} // namespace orvalis::viewer
