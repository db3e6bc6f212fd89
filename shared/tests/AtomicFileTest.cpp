// The one atomic writer every file writer uses: what it refuses, what a failure at each step
// leaves, and the temporary files of killed writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shared/AtomicFile.h"
#include "shared/testing/FileEntries.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using testing::FileEntry;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// One row of the refusal table. The test makes `entry` at the target path, then joins the fixed
// prefix, the path and `error` into the whole expected description, so a change of wording in the
// writer has to be matched here.
struct RefusedTarget {
    const char* name;
    FileEntry entry;
    const char* error; // after "Path/File access error: PATH "
};

const RefusedTarget kRefusedTargets[] = {
    {"Folder", FileEntry::Folder, "is a folder"},
    {"Fifo", FileEntry::Fifo, "is not a regular file"},
    {"Device", FileEntry::Device, "is not a regular file"},
    {"LinkToAFifo", FileEntry::LinkToFifo, "is not a regular file"},
    {"ReadOnlyFile", FileEntry::ReadOnlyFile, "is read-only"},
};

class AtomicWriteRefuses : public ::testing::TestWithParam<RefusedTarget> {};

// The target already exists as something the writer must not replace. The folder is listed after
// the entry is made, so whatever MakeFileEntry puts there counts as present before, and only what
// the write adds or removes can make the two lists differ.
TEST_P(AtomicWriteRefuses, AndLeavesTheEntryAndNoTemporaryFile) {
    TempFolder folder;
    const fs::path target = folder / "t.bin";
    // Some kinds of entry, a device node for one, may need rights the test process lacks; that row
    // is then skipped, not failed.
    if (!testing::MakeFileEntry(target, GetParam().entry)) GTEST_SKIP() << "cannot make " << target << " here";
    const std::set<std::string> before = folder.entries();
    auto written = WriteFileAtomically(target, "new bytes");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().description, "Path/File access error: " + target.string() + " " + GetParam().error);
    // The list of names alone would miss a writer that renamed a regular file over the fifo or
    // device, as the name stays the same. So the kind of entry is checked too.
    EXPECT_TRUE(testing::IsFileEntry(target, GetParam().entry));
    EXPECT_EQ(folder.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, AtomicWriteRefuses, ::testing::ValuesIn(kRefusedTargets), testing::ByNameMember());

struct FailedStep {
    const char* name;
    AtomicWriteStep step;
};

const FailedStep kFailedSteps[] = {
    {"CreateTemporary", AtomicWriteStep::CreateTemporary},
    {"WriteTemporary", AtomicWriteStep::WriteTemporary},
    {"FlushTemporary", AtomicWriteStep::FlushTemporary},
    {"Replace", AtomicWriteStep::Replace},
};

class AtomicWriteFailsAt : public ::testing::TestWithParam<FailedStep> {};

// Injects a failure at one step through `failAt` and expects the old bytes, no temporary file and
// an error that reads as EIO. With `sync` off the FlushTemporary row must still fail, so that
// fault may not depend on a real flush.
TEST_P(AtomicWriteFailsAt, LeavesTheOldFileWholeAndNothingElse) {
    TempFolder folder;
    const fs::path target = folder / "t.bin";
    WriteBytes(target, "old bytes");
    // Both passes share the folder: the second starts from the old file which the first must have
    // left untouched.
    for (bool sync : {true, false}) {
        auto written = WriteFileAtomically(target, "new bytes", {.sync = sync, .failAt = GetParam().step});
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().description, "Path/File access error: " + target.string() + " (Input/output error)");
        EXPECT_EQ(ReadBytes(target), "old bytes");
        EXPECT_EQ(folder.entries(), std::set<std::string>{"t.bin"});
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AtomicWriteFailsAt, ::testing::ValuesIn(kFailedSteps), testing::ByNameMember());

// The write goes through a symbolic link: the file behind it gets the new bytes and keeps its mode
// 0640, and the link stays a link.
TEST(AtomicWrite, ReplacesTheContentKeepingThePermissionsAndALink) {
    TempFolder folder;
    WriteBytes(folder / "store.bin", "old bytes");
    ::chmod((folder / "store.bin").c_str(), 0640);
    // The link's text is relative, so it resolves against the folder that holds the link, not the
    // working directory.
    fs::create_symlink("store.bin", folder / "t.bin");
    for (bool sync : {true, false}) {
        // Each pass writes a different text, so the second cannot pass on what the first left
        // behind.
        ASSERT_TRUE(WriteFileAtomically(folder / "t.bin", sync ? "synced" : "unsynced", {.sync = sync}).ok());
        EXPECT_EQ(ReadBytes(folder / "store.bin"), sync ? "synced" : "unsynced");
        EXPECT_TRUE(fs::is_symlink(folder / "t.bin"));
        EXPECT_EQ(fs::status(folder / "store.bin").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"store.bin", "t.bin"}));
}

TEST(AtomicWrite, SaysTheSystemsReasonForAMissingFolder) {
    TempFolder folder;
    const fs::path target = folder / "missing" / "t.bin";
    auto written = WriteFileAtomically(target, "bytes");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().description, "Path not found: " + target.string() + " (No such file or directory)");
}

// A leftover is the target's stem, eight hex digits and ".tmp". Nobody holds `stale` locked, so
// the write to t.bin removes it, while the one with the stem of u.bin stays.
TEST(AtomicWrite, SweepsTheTemporaryFilesOfKilledWritesOfItsTargetOnly) {
    TempFolder folder;
    const fs::path stale = folder / (AtomicTemporaryStem("t.bin") + "0badf00d.tmp");
    const fs::path other = folder / (AtomicTemporaryStem("u.bin") + "0badf00d.tmp");
    WriteBytes(stale, "half");
    WriteBytes(other, "another's");
    ASSERT_TRUE(WriteFileAtomically(folder / "t.bin", "bytes").ok());
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"t.bin", other.filename().string()}));
}

TEST(AtomicWrite, WritesManyPiecesInTheirOrder) {
    TempFolder folder;
    // More pieces than one system call takes, empty ones among them.
    std::vector<std::string> texts;
    std::string expected;
    // Every seventh piece is empty, the first included, so the file begins "1,2,3,4,5,6,8,". Linux
    // takes at most 1024 pieces in one vectored write, so 2500 would need at least three.
    for (int k = 0; k < 2500; ++k) {
        texts.push_back(k % 7 == 0 ? std::string() : std::to_string(k) + ",");
        expected += texts.back();
    }
    // The views point into `texts`, so they are made only once it has stopped growing; a
    // reallocation would leave them dangling.
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    ASSERT_TRUE(WriteFileAtomically(folder / "t.bin", pieces).ok());
    EXPECT_EQ(ReadBytes(folder / "t.bin"), expected);
}

TEST(AtomicWrite, WithoutItsSweepLeavesOtherTemporariesToTheCaller) {
    TempFolder folder;
    const fs::path stale = folder / (AtomicTemporaryStem("t.bin") + "0badf00d.tmp");
    WriteBytes(stale, "half");
    ASSERT_TRUE(WriteFileAtomically(folder / "t.bin", "bytes", {.sync = false, .sweep = false}).ok());
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"t.bin", stale.filename().string()}));
}

// One sweep over two targets has to tell four leftovers apart: a.bmp's and the older-style one of
// b.bmp go, the locked one of b.bmp stays, and so does that of c.bmp, which is not in the list.
// The finished a.bmp is no temporary and stays too.
TEST(AtomicSweep, OfManyTargetsTakesTheirKilledWritesOnly) {
    TempFolder folder;
    const std::vector<std::string> targets = {"a.bmp", "b.bmp"};
    const fs::path staleA = folder / (AtomicTemporaryStem("a.bmp") + "0badf00d.tmp");
    const fs::path legacyB = folder / ".b.bmp.12345.tmp"; // as earlier versions named them
    const fs::path held = folder / (AtomicTemporaryStem("b.bmp") + "12345678.tmp");
    const fs::path other = folder / (AtomicTemporaryStem("c.bmp") + "0badf00d.tmp");
    for (const fs::path& file : {staleA, legacyB, held, other}) WriteBytes(file, "half");
    WriteBytes(folder / "a.bmp", "whole");
    // A write still running holds its temporary locked.
    const int running = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    // flock belongs to the open file description, so a sweep that opens the file itself meets this
    // lock even within the same process. The descriptor must stay open until the sweep has
    // returned.
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    SweepStaleTemporaries(folder.path(), targets);
    ::close(running);
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"a.bmp", held.filename().string(), other.filename().string()}));
}

} // namespace
} // namespace orvalis
