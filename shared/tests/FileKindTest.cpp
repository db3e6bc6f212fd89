// Regular files pass; folders, FIFOs, devices and links to them are refused at once, by name.
#include "shared/FileKind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

enum class Entry { Regular, Missing, Folder, Fifo, Device, LinkToFile, LinkToFifo, DanglingLink };

struct KindCase {
    const char* name;
    Entry entry;
    FileKind kind;
    bool readable;
    bool writable;
    const char* refusal; // the end of the error's description, "" where none
};

fs::path Make(const TempFolder& folder, Entry entry) {
    const fs::path path = folder / "entry";
    switch (entry) {
    case Entry::Regular: folder.Write("entry", "bytes"); break;
    case Entry::Missing: break;
    case Entry::Folder: fs::create_directory(path); break;
    case Entry::Fifo: ::mkfifo(path.c_str(), 0600); break;
    case Entry::Device: fs::create_symlink("/dev/zero", path); break;
    case Entry::LinkToFile: fs::create_symlink(folder.Write("target", "bytes"), path); break;
    case Entry::LinkToFifo:
        ::mkfifo((folder / "target").c_str(), 0600);
        fs::create_symlink(folder / "target", path);
        break;
    case Entry::DanglingLink: fs::create_symlink(folder / "nothing", path); break;
    }
    return path;
}

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, ReadsAndWritesOnlyRegularFiles) {
    const KindCase& c = GetParam();
    TempFolder folder;
    const fs::path path = Make(folder, c.entry);

    EXPECT_EQ(KindOfPath(path), c.kind);
    const auto toRead = CheckFileToRead(path);
    EXPECT_EQ(toRead.ok(), c.readable);
    EXPECT_EQ(CheckFileToWrite(path).ok(), c.writable);

    const auto bytes = ReadRegularFile(path, 1024);
    ASSERT_EQ(bytes.ok(), c.readable);
    if (c.readable) {
        EXPECT_EQ(*bytes, "bytes");
        return;
    }
    EXPECT_EQ(bytes.error().description, toRead.error().description);
    const std::string description = toRead.error().description;
    EXPECT_NE(description.find(path.string()), std::string::npos) << description;
    EXPECT_EQ(description.substr(description.size() - std::string(c.refusal).size()), c.refusal);
}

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

TEST(ReadRegularFileTest, RefusesAFileLargerThanTheLimitBeforeReadingIt) {
    TempFolder folder;
    const auto path = folder.Write("big", std::string(2000, 'x'));
    const auto bytes = ReadRegularFile(path, 1999);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error().number, ErrorNumber::PathFileAccessError);
    EXPECT_EQ(bytes.error().description, "Path/File access error: " + path.string() + " is larger than 1999 bytes");
    EXPECT_EQ(ReadRegularFile(path, 2000)->size(), 2000u);
}

TEST(ReadRegularFileTest, MissingFileIsNotFound) {
    TempFolder folder;
    const auto bytes = ReadRegularFile(folder / "absent", 10);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error().number, ErrorNumber::FileNotFound);
}

} // namespace
} // namespace orvalis
