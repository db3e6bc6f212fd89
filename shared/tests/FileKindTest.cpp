// Regular files pass; folders, FIFOs, devices and links to them are refused at once, by name.
#include "shared/FileKind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// What Make puts at the tested path. Device is a link to /dev/zero rather than a device node,
// because creating a node needs privileges.
enum class Entry { Regular, Missing, Folder, Fifo, Device, LinkToFile, LinkToFifo, DanglingLink };

// One kind of entry and what the checks must say about it. A missing path is not readable but is
// writable, since writing creates the file; each readable row is writable too.
struct KindCase {
    const char* name;
    Entry entry;
    FileKind kind;
    bool readable;
    bool writable;
    const char* refusal; // the end of the error's description, "" where none
};

// The path returned is the same for each entry, and for Missing nothing exists there. Link targets
// other than /dev/zero lie in the same folder, so they go away with it.
fs::path Make(const TempFolder& folder, Entry entry) {
    const fs::path path = folder / "entry";
    switch (entry) {
    case Entry::Regular:
        folder.Write("entry", "bytes");
        break;
    case Entry::Missing:
        break;
    case Entry::Folder:
        fs::create_directory(path);
        break;
    case Entry::Fifo:
        ::mkfifo(path.c_str(), 0600);
        break;
    case Entry::Device:
        // Reading /dev/zero never reaches an end, so the kind has to be settled before any read.
        fs::create_symlink("/dev/zero", path);
        break;
    case Entry::LinkToFile:
        // Write runs first and returns the target's path, so the link points at a file that
        // already exists.
        fs::create_symlink(folder.Write("target", "bytes"), path);
        break;
    case Entry::LinkToFifo:
        ::mkfifo((folder / "target").c_str(), 0600);
        fs::create_symlink(folder / "target", path);
        break;
    case Entry::DanglingLink:
        // The link itself exists but its target does not, which must count as Missing and not as a
        // kind of its own.
        fs::create_symlink(folder / "nothing", path);
        break;
    }
    return path;
}

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

// The order matters: kind, checks and the partial read look at the entry as Make left it, then the
// append may create or grow a file, and the last read sees the result.
TEST_P(FileKindTest, ReadsAndWritesOnlyRegularFiles) {
    const KindCase& c = GetParam();
    TempFolder folder;
    const fs::path path = Make(folder, c.entry);

    EXPECT_EQ(KindOfPath(path), c.kind);
    const auto toRead = CheckFileToRead(path);
    EXPECT_EQ(toRead.ok(), c.readable);
    EXPECT_EQ(CheckFileToWrite(path).ok(), c.writable);

    // Offset 2 and limit 2 in "bytes" skip "by" and stop before "s", which leaves "te".
    const auto tail = ReadRegularFileFrom(path, 2, 2);
    ASSERT_EQ(tail.ok(), c.readable);
    if (c.readable) EXPECT_EQ(*tail, "te");

    // Appending makes or grows a regular file and refuses, untouched, what CheckFileToWrite refuses.
    const auto appended = AppendToRegularFile(path, "+");
    ASSERT_EQ(appended.ok(), c.writable);
    // A missing path becomes a regular file through the append, and so does a dangling link, whose
    // target gets created. The refused kinds must be what they were.
    EXPECT_EQ(KindOfPath(path), c.writable ? FileKind::Regular : c.kind);
    if (c.writable)
        EXPECT_EQ(*ReadRegularFile(path, 1024), c.readable ? "bytes+" : "+");
    else
        EXPECT_EQ(appended.error().description, CheckFileToWrite(path).error().description);

    // This read follows the append, so a path that was missing at the start can now be read. That
    // is why the condition is readable or writable, where the earlier read asked for readable
    // alone.
    const auto bytes = ReadRegularFile(path, 1024);
    ASSERT_EQ(bytes.ok(), c.readable || c.writable);
    // Past this point only the folder, the FIFO, and the links to the device and to the FIFO
    // remain.
    if (c.readable || c.writable) return;
    // ReadRegularFile must refuse with the same words as CheckFileToRead, so a caller sees one
    // message whichever of them ran.
    EXPECT_EQ(bytes.error().description, toRead.error().description);
    const std::string description = toRead.error().description;
    EXPECT_NE(description.find(path.string()), std::string::npos) << description;
    // Only the end is compared, as the path in front differs in each run: a folder's description
    // has to end in "is a folder".
    EXPECT_EQ(description.substr(description.size() - std::string(c.refusal).size()), c.refusal);
}

// Links are judged by what they lead to, so LinkToRegularFile expects the same values as
// RegularFile, and LinkToFifo the same as Fifo.
const KindCase kKindCases[] = {
    {"RegularFile", Entry::Regular, FileKind::Regular, true, true, ""},
    {"Missing", Entry::Missing, FileKind::Missing, false, true, "entry"},
    {"Folder", Entry::Folder, FileKind::Folder, false, false, "is a folder"},
    {"Fifo", Entry::Fifo, FileKind::Other, false, false, "is not a regular file"},
    {"LinkToDevice", Entry::Device, FileKind::Other, false, false, "is not a regular file"},
    {"LinkToRegularFile", Entry::LinkToFile, FileKind::Regular, true, true, ""},
    {"LinkToFifo", Entry::LinkToFifo, FileKind::Other, false, false, "is not a regular file"},
    {"DanglingLink", Entry::DanglingLink, FileKind::Missing, false, true, "entry"},
};

INSTANTIATE_TEST_SUITE_P(Entries, FileKindTest, ::testing::ValuesIn(kKindCases), testing::ByNameMember{});

// The limit is inclusive: 2000 bytes are refused at 1999 and read whole at 2000.
TEST(ReadRegularFileTest, RefusesAFileLargerThanTheLimitBeforeReadingIt) {
    TempFolder folder;
    const auto path = folder.Write("big", std::string(2000, 'x'));
    const auto bytes = ReadRegularFile(path, 1999);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error().number, ErrorNumber::PathFileAccessError);
    EXPECT_EQ(bytes.error().description, "Path/File access error: " + path.string() + " is larger than 1999 bytes");
    EXPECT_EQ(ReadRegularFile(path, 2000)->size(), 2000u);
}

// The limit counts bytes from the offset: of ten bytes, offset 4 leaves six, and a limit of 3 cuts
// those to "456". An offset at the end (10) or past it (99) gives an empty string and no error.
TEST(ReadRegularFileTest, ReadsFromAnOffsetAtMostTheLimit) {
    TempFolder folder;
    const auto path = folder.Write("log", "0123456789");
    EXPECT_EQ(*ReadRegularFileFrom(path, 4, 100), "456789");
    EXPECT_EQ(*ReadRegularFileFrom(path, 4, 3), "456");
    EXPECT_EQ(*ReadRegularFileFrom(path, 10, 3), "");
    EXPECT_EQ(*ReadRegularFileFrom(path, 99, 3), "");
}

// Replacing needs no existing file, so an absent path passes. Mode 0444 takes the write bit from
// owner, group and others alike.
TEST(CheckReplaceableTest, RefusesAFileWithoutAnyWriteBit) {
    TempFolder folder;
    const auto path = folder.Write("picture.png", "old");
    EXPECT_TRUE(CheckReplaceable(path).ok());
    EXPECT_TRUE(CheckReplaceable(folder / "absent").ok());
    ::chmod(path.c_str(), 0444);
    const auto refused = CheckReplaceable(path);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().description, "Path/File access error: " + path.string() + " is read-only");
}

// The description is the kind of failure, the path, then the system's own message in parentheses,
// so the expected texts depend on the C library's wording.
TEST(FileSystemErrorTest, NamesTheKindOfFailure) {
    EXPECT_EQ(FileSystemError(ENOSPC, "a/b").description, "Disk full: a/b (No space left on device)");
    EXPECT_EQ(FileSystemError(ENOSPC, "a/b").number, ErrorNumber::DiskFull);
    EXPECT_EQ(FileSystemError(ENOENT, "a/b").number, ErrorNumber::PathNotFound);
    EXPECT_EQ(FileSystemError(EACCES, "a/b").description, "Path/File access error: a/b (Permission denied)");
}

// A missing file gives FileNotFound here, while FileSystemError turns a bare ENOENT into
// PathNotFound.
TEST(ReadRegularFileTest, MissingFileIsNotFound) {
    TempFolder folder;
    const auto bytes = ReadRegularFile(folder / "absent", 10);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error().number, ErrorNumber::FileNotFound);
}

} // namespace
} // namespace orvalis
