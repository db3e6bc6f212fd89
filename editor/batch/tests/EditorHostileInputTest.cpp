// Hostile input to the editor, a row per input class with the exact error it must give: folders,
// FIFOs and devices where a package, script or heightmap is read or written, and names and values
// a package cannot carry. Every row runs in a child process with an address-space ceiling and an
// alarm, so a regression that reads without end or waits for a writer fails instead of hanging.
#include <gtest/gtest.h>

#include <functional>

#include "BatchRun.h"
#include "editor/batch/ScriptLines.h"
#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/document/tests/RecordingHost.h"
#include "shared/Package.h"
#include "shared/testing/BoundedProcess.h"
#include "shared/testing/FileEntries.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/ZipWriter.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;
using orvalis::testing::BoundedOutcome;
using orvalis::testing::FileEntry;
using orvalis::testing::IsFileEntry;
using orvalis::testing::MakeFileEntry;
using orvalis::testing::ProcessLimits;
using orvalis::testing::RunBoundedCall;
using orvalis::testing::RunBoundedProgram;

// The editor allocates its texture buffers at start; a gigabyte leaves room for that and nothing
// like the growth of a read without end.
constexpr ProcessLimits kLimits{rlim_t(1) << 30, 60};

struct HostileCase {
    const char* name;
    FileEntry entry;
    const char* entryName; // made in the work folder; "{W}" in texts is that folder
    std::string script;    // run as script.txt, or named as the script itself when empty
    int status;
    std::string err; // standard error, exactly; "{R}" is the program folder
    // Below the infinite default, no file can grow past this many bytes, as on a full disk.
    rlim_t fileSizeBytes = RLIM_INFINITY;
    bool onStandardInput = false; // the script goes to standard input, named as "-"
    rlim_t addressSpaceBytes = kLimits.addressSpaceBytes;
    // Makes the entry (with FileEntry::None) at the path it is given, when set.
    std::function<void(const fs::path&)> makeEntry = {};
};

// A package whose settings member is there twice, under names that match ignoring case.
void WritePackageWithTwoSettings(const fs::path& path) {
    orvalis::testing::WriteZip(path, {{"x.lnd", std::string(kHeightMapMemberBytes, '\0')},
                                      {"X.LND_config_", "1\r\n"},
                                      {"x.lnd_CONFIG_", "1\r\n"},
                                      {"x.lnd_XLIST_", "0\r\n"}});
}

// The texture synthesis runs a thread per core, each with a stack of its own to reserve.
constexpr rlim_t kTextureAddressSpace = rlim_t(4) << 30;

std::string Substituted(std::string text, const fs::path& work) {
    for (size_t at = text.find("{W}"); at != std::string::npos; at = text.find("{W}"))
        text.replace(at, 3, work.string());
    for (size_t at = text.find("{R}"); at != std::string::npos; at = text.find("{R}"))
        text.replace(at, 3, (work / "program").string());
    return text;
}

const std::string kLongMesh = std::string(70000, 'm') + ".x";
// Lines the batch mode ignores, so only the limits can stop the script.
std::string CommentLines(size_t lineBytes, size_t totalBytes) {
    const std::string line = "#" + std::string(lineBytes - 2, 'c') + "\n";
    std::string text;
    text.reserve(totalBytes + line.size());
    while (text.size() < totalBytes) text += line;
    return text;
}

const std::string kLineTooLong = "#" + std::string(kMaxScriptLineBytes, 'c') + "\n";
const std::string kLineAtTheLimit = "#" + std::string(kMaxScriptLineBytes - 1, 'c') + "\ninfo\n";
// 1000-byte lines past the script's limit: the line that crosses it is the error's.
const std::string kScriptTooLong = CommentLines(1000, kMaxScriptBytes + 1);
const std::string kScriptTooLongLine = std::to_string((kMaxScriptBytes + 1 + 999) / 1000);

const std::string kLongFolderName(256, 'n'); // one byte over a name's limit

std::string OpenError(const std::string& description, int number = 75) {
    return "line 1: An error occured whilst Loading, corrupt or invalid data may have been loaded.\n• Number: " +
           std::to_string(number) + "\n• Description: " + description + "\n";
}

std::string SaveError(const std::string& description) {
    return "line 1: An error occured whilst saving, corrupt or invalid data may have been written.\n• 75\n• " +
           description + "\n";
}

const HostileCase kCases[] = {
    {"ScriptIsAFolder", FileEntry::Folder, "s", "", 1,
     "ridgewright: cannot read the script s: Path/File access error: s is a folder\n"},
    {"ScriptIsAFifo", FileEntry::Fifo, "s", "", 1,
     "ridgewright: cannot read the script s: Path/File access error: s is not a regular file\n"},
    {"ScriptIsADevice", FileEntry::Device, "s", "", 1,
     "ridgewright: cannot read the script s: Path/File access error: s is not a regular file\n"},
    {"OpenAFifo", FileEntry::Fifo, "x.lnd", "open x.lnd\n", 1,
     OpenError("Path/File access error: {W}/x.lnd is not a regular file")},
    {"OpenADevice", FileEntry::Device, "x.lnd", "open x.lnd\n", 1,
     OpenError("Path/File access error: {W}/x.lnd is not a regular file")},
    {"OpenAFolder", FileEntry::Folder, "x.lnd", "open x.lnd\n", 1,
     OpenError("Path/File access error: {W}/x.lnd is a folder")},
    {"OpenALinkToAFifo", FileEntry::LinkToFifo, "x.lnd", "open x.lnd\n", 1,
     OpenError("Path/File access error: {W}/x.lnd is not a regular file")},
    {"SaveOntoAFifo", FileEntry::Fifo, "x.lnd", "save x.lnd\n", 1,
     SaveError("Path/File access error: {W}/x.lnd is not a regular file")},
    {"SaveOntoADevice", FileEntry::Device, "x.lnd", "save x.lnd\n", 1,
     SaveError("Path/File access error: {W}/x.lnd is not a regular file")},
    {"SaveOntoAFolder", FileEntry::Folder, "x.lnd", "save x.lnd\n", 1,
     SaveError("Path/File access error: {W}/x.lnd is a folder")},
    {"SaveThroughALinkToAFifo", FileEntry::LinkToFifo, "x.lnd", "save x.lnd\n", 1,
     SaveError("Path/File access error: {W}/x.lnd is not a regular file")},
    {"ImportAFifo", FileEntry::Fifo, "x.r32", "import-heights x.r32\n", 1,
     "line 1: Path/File access error: {W}/x.r32 is not a regular file\n"},
    {"ImportADevice", FileEntry::Device, "x.r32", "import-heights x.r32\n", 1,
     "line 1: Path/File access error: {W}/x.r32 is not a regular file\n"},
    {"ImportAFolder", FileEntry::Folder, "x.r32", "import-heights x.r32\n", 1,
     "line 1: Path/File access error: {W}/x.r32 is a folder\n"},
    {"ExportOntoAFifo", FileEntry::Fifo, "x.r32", "export-heights x.r32\n", 1,
     "line 1: Path/File access error: {W}/x.r32 is not a regular file\n"},
    {"ExportOntoADevice", FileEntry::Device, "x.png", "export-heights x.png\n", 1,
     "line 1: Path/File access error: {W}/x.png is not a regular file\n"},
    {"RenderHeightmapOntoAFifo", FileEntry::Fifo, "x.png", "render-heightmap x.png\n", 1,
     "line 1: Path/File access error: {W}/x.png is not a regular file\n"},
    {"RenderHeightmapOntoADevice", FileEntry::Device, "x.png", "render-heightmap x.png\n", 1,
     "line 1: Path/File access error: {W}/x.png is not a regular file\n"},
    {"ObjectAddWithAMeshNameLongerThanALine", FileEntry::None, "", "object-add mesh=" + kLongMesh + "\n", 1,
     "line 1: mesh: a mesh file name of 70002 bytes is longer than the 65536 bytes a package line may hold\n"},
    {"SpreadWithAMeshNameLongerThanALine", FileEntry::None, "",
     "spread n=1 upper=250 lower=0 sealevel=no mesh=" + kLongMesh + "\n", 1,
     "line 1: mesh: a mesh file name of 70002 bytes is longer than the 65536 bytes a package line may hold\n"},
    {"TextureWithAnEmptyName", FileEntry::None, "", "texture \"\"\n", 1,
     "line 1: texture: the folder name is empty, so no texture map was rendered\n"},
    {"TextureWithANameTheFileSystemCannotHold", FileEntry::None, "", "texture " + kLongFolderName + "\n", 1,
     "line 1: The Texture Could not be generated successfully: Path/File access error: {R}/tex/" + kLongFolderName +
         " (File name too long)\n",
     RLIM_INFINITY, false, kTextureAddressSpace},
    {"TextureOnAFullDisk", FileEntry::None, "", "texture hills\n", 1,
     "line 1: The Texture Could not be generated successfully: Disk full: {R}/tex/hills/texturemap00-00.bmp (File too "
     "large)\n",
     64, false, kTextureAddressSpace},
    {"ExportOverAReadOnlyFile", FileEntry::ReadOnlyFile, "x.r32", "export-heights x.r32\n", 1,
     "line 1: Path/File access error: {W}/x.r32 is read-only\n"},
    {"ExportAPngOverAReadOnlyFile", FileEntry::ReadOnlyFile, "x.png", "export-heights x.png\n", 1,
     "line 1: Path/File access error: {W}/x.png is read-only\n"},
    {"RenderHeightmapOverAReadOnlyFile", FileEntry::ReadOnlyFile, "x.png", "render-heightmap x.png\n", 1,
     "line 1: Path/File access error: {W}/x.png is read-only\n"},
    {"ScriptLineOverTheLimit", FileEntry::None, "", kLineTooLong, 1,
     "line 1: the line is longer than the 1048576 bytes a script line may hold\n"},
    {"StandardInputLineOverTheLimit", FileEntry::None, "", kLineTooLong, 1,
     "line 1: the line is longer than the 1048576 bytes a script line may hold\n", RLIM_INFINITY, true},
    {"StandardInputLineAtTheLimit", FileEntry::None, "", kLineAtTheLimit, 0, "", RLIM_INFINITY, true},
    {"StandardInputOverTheScriptLimit", FileEntry::None, "", kScriptTooLong, 1,
     "line " + kScriptTooLongLine + ": the script is longer than the 67108864 bytes a script may hold\n", RLIM_INFINITY,
     true},
    {"ScriptFileOverTheScriptLimit", FileEntry::None, "", kScriptTooLong, 1,
     "ridgewright: cannot read the script script.txt: Path/File access error: script.txt is larger than 67108864 "
     "bytes\n"},
    {"OpenAPackageWithTwoMembersOfOneNameIgnoringCase", FileEntry::None, "x.lnd", "open x.lnd\n", 1,
     OpenError("Invalid file format: the members \"X.LND_config_\" and \"x.lnd_CONFIG_\" have one name, ignoring case",
               321),
     RLIM_INFINITY, false, kLimits.addressSpaceBytes, WritePackageWithTwoSettings},
    {"ExportOnAFullDisk", FileEntry::None, "", "export-heights x.r32\n", 1,
     "line 1: Disk full: {W}/x.r32 (File too large)\n", 4096},
    {"ExportAPngOnAFullDisk", FileEntry::None, "", "export-heights x.png\n", 1,
     "line 1: Disk full: {W}/x.png (File too large)\n", 64},
    {"RenderHeightmapOnAFullDisk", FileEntry::None, "", "render-heightmap x.png\n", 1,
     "line 1: Disk full: {W}/x.png (File too large)\n", 64},
};

class EditorHostileInputTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(EditorHostileInputTest, GivesItsErrorAtOnceAndLeavesTheEntryAsItWas) {
    const HostileCase& c = GetParam();
    editor::testing::BatchWorkspace ws;
    const fs::path entry = ws / c.entryName;
    if (c.entry != FileEntry::None && !MakeFileEntry(entry, c.entry))
        GTEST_SKIP() << "cannot make " << entry << " here";
    if (c.makeEntry) c.makeEntry(entry);
    std::string script = c.entryName;
    if (!c.script.empty()) {
        orvalis::testing::WriteBytes(ws / "script.txt", c.script);
        script = c.onStandardInput ? "-" : "script.txt";
    }
    ProcessLimits limits = kLimits;
    limits.fileSizeBytes = c.fileSizeBytes;
    limits.addressSpaceBytes = c.addressSpaceBytes;
    const BoundedOutcome run = RunBoundedProgram({RIDGEWRIGHT_EXE, "--batch", script, "--root", ws.root().string()},
                                                 ws.work(), limits, c.onStandardInput ? ws / "script.txt" : fs::path());
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << (run.TimedOut() ? " (out of time)" : "");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, Substituted(c.err, ws.work()));
    EXPECT_TRUE(IsFileEntry(entry, c.entry)) << entry << " was replaced";
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorHostileInputTest, ::testing::ValuesIn(kCases), orvalis::testing::ByNameMember{});

// The save's own refusals, in process: what the batch mode cannot produce (a name with a line
// break, a folder in it) must never reach a package that Open refuses.
struct SaveCase {
    const char* name;
    std::function<void(LandscapeDocument&)> prepare;
    std::string message; // the save's message box text, exactly
};

void PlaceObject(LandscapeDocument& doc, std::string mesh, float x, float y) {
    auto changes = doc.beginChanges();
    ObjectEntry& object = changes.object(doc.AddObject());
    object.meshFile = std::move(mesh);
    object.x = x;
    object.y = y;
}

const std::string kSaveHead = "An error occured whilst saving, corrupt or invalid data may have been written.\r• ";

const SaveCase kSaveCases[] = {
    {"MeshNameLongerThanALine", [](LandscapeDocument& doc) { PlaceObject(doc, kLongMesh, 10, 10); },
     kSaveHead + "52\r• Bad file name or number: object 1: a mesh file name of 70002 bytes is longer than the 65536 "
                 "bytes a package line may hold"},
    {"MeshNameWithALineBreak", [](LandscapeDocument& doc) { PlaceObject(doc, "tree.x\r\n7", 10, 10); },
     kSaveHead + "52\r• Bad file name or number: object 1: the mesh file name \"tree.x??7\" holds a line break"},
    {"MeshNameWithAFolder", [](LandscapeDocument& doc) { PlaceObject(doc, "../tree.x", 10, 10); },
     kSaveHead + "52\r• Bad file name or number: object 1: the mesh file name \"../tree.x\" is not a bare file name"},
    // The world settings dialog refuses such a name; a document holding one anyway is not saved.
    {"SkyNameWithAFolder",
     [](LandscapeDocument& doc) {
         WorldSettings settings = doc.Settings();
         settings.SkyTextureNames[1] = "../sky.bmp";
         doc.setSettings(settings);
     },
     kSaveHead + "321\r• Invalid file format: sky texture \"../sky.bmp\" is not a bare file name"},
    // Heights near the float range: the plane through the last cells, extended to the field's edge,
    // leaves the range.
    {"GroundHeightBeyondTheFloatRange",
     [](LandscapeDocument& doc) {
         for (int y = 0; y < kGrid; ++y)
             for (int x = 0; x < kGrid; ++x)
                 WriteCell(doc, x, y, [&](LandscapeCell& c) { c.height = x < kGrid - 1 ? 3.0e38f : 3.4e38f; });
         PlaceObject(doc, "tree.x", 500, 500);
     },
     kSaveHead +
         "6\r• Overflow: the ground height under object 1 at x 500, y 500 is beyond the range of a 32-bit float"},
};

class EditorHostileSaveTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(EditorHostileSaveTest, IsRefusedWithWhatHappenedAndWritesNothing) {
    const SaveCase& c = GetParam();
    orvalis::testing::TempFolder folder;
    const fs::path package = folder / "x.lnd";
    const BoundedOutcome run = RunBoundedCall(
        [&] {
            LandscapeDocument doc;
            c.prepare(doc);
            editor::testing::RecordingHost host;
            const bool saved = SaveLandscape(doc, package, host);
            return std::string(saved ? "saved" : "refused") + "\n" +
                   (host.messages.empty() ? std::string() : host.messages.back().text);
        },
        kLimits);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.out, "refused\n" + c.message);
    EXPECT_FALSE(fs::exists(package));
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorHostileSaveTest, ::testing::ValuesIn(kSaveCases),
                         orvalis::testing::ByNameMember{});

// A killed save leaves its locked temporary file behind; the next Open of that package clears it.
TEST(EditorOpenSweep, RemovesTemporaryFilesOfKilledSaves) {
    orvalis::testing::TempFolder folder;
    const fs::path package = folder / "x.lnd";
    LandscapeDocument doc;
    editor::testing::RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, package, host));
    const fs::path stale = folder / (PackageTemporaryStem("x.lnd") + "0badf00d.tmp");
    orvalis::testing::WriteBytes(stale, "half a package");
    const fs::path other = folder / (PackageTemporaryStem("y.lnd") + "0badf00d.tmp");
    orvalis::testing::WriteBytes(other, "another package's");
    ASSERT_TRUE(OpenLandscape(doc, package, host));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
}

} // namespace
} // namespace orvalis::editor
