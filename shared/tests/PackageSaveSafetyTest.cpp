// How a save treats what is already on disk: links, read-only packages, long names, temporary
// files left by killed saves and the file-size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "shared/Package.h"
#include "shared/testing/TempFolder.h"

namespace orvalis {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

LandscapePackage Sample(uint8_t fog) {
    LandscapePackage package;
    package.cells.assign(kCellCount, PackedCell{fog, 0, 10000, 0});
    package.settings.fogRed = fog;
    package.objects = {{1.0f, 2.0f, 3.0f, 1.0f, "tree.x"}};
    return package;
}

uint8_t FogOf(const std::filesystem::path& path) {
    const auto read = ReadPackageFile(path);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().description);
    return read.ok() ? read->settings.fogRed : 0;
}

TEST(PackageSave, WritesThroughASymbolicLinkAndKeepsTheLink) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "store");
    ASSERT_TRUE(WritePackageFile(folder / "store" / "hills.lnd", Sample(1)).ok());
    std::filesystem::create_symlink("store/hills.lnd", folder / "hills.lnd");

    ASSERT_TRUE(WritePackageFile(folder / "hills.lnd", Sample(2)).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "hills.lnd"));
    EXPECT_EQ(std::filesystem::read_symlink(folder / "hills.lnd"), "store/hills.lnd");
    EXPECT_EQ(FogOf(folder / "store" / "hills.lnd"), 2);
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"hills.lnd", "store"}));
    EXPECT_EQ(std::filesystem::directory_iterator(folder / "store")->path().filename(), "hills.lnd");
}

TEST(PackageSave, FollowsAChainOfLinksAndCreatesAMissingTarget) {
    TempFolder folder;
    std::filesystem::create_symlink("second.lnd", folder / "hills.lnd");
    std::filesystem::create_symlink(folder / "target.lnd", folder / "second.lnd");
    // Saved under the name the user gave: the members carry the link's name.
    ASSERT_TRUE(WritePackageFile(folder / "hills.lnd", Sample(4)).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "hills.lnd"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "second.lnd"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "target.lnd")));
    EXPECT_EQ(FogOf(folder / "hills.lnd"), 4);
}

TEST(PackageSave, ALinkLoopIsAnError) {
    TempFolder folder;
    std::filesystem::create_symlink("b.lnd", folder / "a.lnd");
    std::filesystem::create_symlink("a.lnd", folder / "b.lnd");
    const auto result = WritePackageFile(folder / "a.lnd", Sample(1));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, ErrorNumber::PathFileAccessError);
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"a.lnd", "b.lnd"}));
}

TEST(PackageSave, RefusesAReadOnlyPackageAndLeavesIt) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, Sample(1)).ok());
    const std::string before = ReadBytes(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const auto result = WritePackageFile(path, Sample(2));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, ErrorNumber::PathFileAccessError);
    EXPECT_EQ(result.error().description, "Path/File access error: " + path.string() + " is read-only");
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

TEST(PackageSave, RefusesAReadOnlyTargetBehindALink) {
    TempFolder folder;
    ASSERT_TRUE(WritePackageFile(folder / "target.lnd", Sample(1)).ok());
    std::filesystem::permissions(folder / "target.lnd", std::filesystem::perms::owner_read);
    std::filesystem::create_symlink("target.lnd", folder / "hills.lnd");
    EXPECT_EQ(WritePackageFile(folder / "hills.lnd", Sample(2)).error().number, ErrorNumber::PathFileAccessError);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "hills.lnd"));
}

TEST(PackageSave, KeepsTheOldPackagesPermissions) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, Sample(1)).ok());
    const auto mode =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::others_read;
    std::filesystem::permissions(path, mode);
    ASSERT_TRUE(WritePackageFile(path, Sample(2)).ok());
    EXPECT_EQ(std::filesystem::status(path).permissions(), mode);
}

class LongName : public ::testing::TestWithParam<size_t> {};

// The longest legal names must save every time, whatever the random part of the temporary name.
TEST_P(LongName, SavesAndOpens) {
    TempFolder folder;
    const std::string name = std::string(GetParam() - 4, 'n') + ".lnd";
    for (uint8_t round = 1; round <= 20; ++round) {
        const auto result = WritePackageFile(folder / name, Sample(round));
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(FogOf(folder / name), round);
    }
    EXPECT_EQ(folder.entries(), std::set<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Bytes, LongName, ::testing::Values(200, 240, 250, 254, 255),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(PackageSave, TemporaryNamesAreShortAndKnowTheirPackage) {
    const std::string longest = std::string(251, 'n') + ".lnd";
    EXPECT_LE(PackageTemporaryStem(longest).size() + 8 + 5, 64u);
    EXPECT_EQ(PackageTemporaryStem("hills.lnd").rfind(".hills.lnd.", 0), 0u);
    EXPECT_NE(PackageTemporaryStem(longest), PackageTemporaryStem(std::string(251, 'n') + ".LND"));
}

// Files a killed save would leave: this package's in the current and the earlier naming, and
// neighbours that must stay.
TEST(PackageSave, SweepsStaleTemporariesOfTheSamePackageOnly) {
    TempFolder folder;
    ASSERT_TRUE(WritePackageFile(folder / "hills.lnd", Sample(1)).ok());
    const std::string stem = PackageTemporaryStem("hills.lnd");
    WriteBytes(folder / (stem + "0badf00d.tmp"), std::string(1000, 'x'));
    WriteBytes(folder / ".hills.lnd.3141592653.tmp", "x");
    const std::vector<std::string> kept = {PackageTemporaryStem("dales.lnd") + "0badf00d.tmp",
                                           ".dales.lnd.3141592653.tmp",
                                           stem + "0badf00d.tmp.keep",
                                           stem + "nothex!!.tmp",
                                           ".hills.lnd.12ab.tmp",
                                           "hills.lnd.tmp"};
    for (const auto& name : kept) WriteBytes(folder / name, "y");

    ASSERT_TRUE(WritePackageFile(folder / "hills.lnd", Sample(2)).ok());
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("hills.lnd");
    EXPECT_EQ(folder.entries(), expected);
    EXPECT_EQ(FogOf(folder / "hills.lnd"), 2);
}

// A temporary file whose save is still running (it holds the lock) is not touched.
TEST(PackageSave, LeavesTheTemporaryFileOfARunningSave) {
    TempFolder folder;
    const std::string running = PackageTemporaryStem("hills.lnd") + "12345678.tmp";
    WriteBytes(folder / running, "in progress");
    const int fd = ::open((folder / running).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The lock belongs to this open file, so a save from another process sees it held.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(WritePackageFile(folder / "hills.lnd", Sample(1)).ok() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fd);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"hills.lnd", running}));
}

// Saves of one package from several processes at once: each one's sweep must leave the others'
// temporary files alone, so every save succeeds and the last one stands whole.
TEST(PackageSave, ConcurrentSavesOfOnePackageAllSucceed) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    std::vector<pid_t> children;
    for (uint8_t writer = 1; writer <= 3; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int round = 0; round < 25; ++round) failures += WritePackageFile(path, Sample(writer)).ok() ? 0 : 1;
            _exit(failures);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed saves: " << WEXITSTATUS(status);
    }
    const uint8_t fog = FogOf(path);
    EXPECT_TRUE(fog >= 1 && fog <= 3) << int(fog);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

// Saves killed at many moments leave the old or the new package; the next save cleans up.
TEST(PackageSave, AfterKilledSavesTheNextSaveLeavesOnlyThePackage) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, Sample(1)).ok());
    std::mt19937 random(14);
    for (int round = 0; round < 12; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "r", 1);
            for (uint8_t fog = 2;; fog = static_cast<uint8_t>(fog % 200 + 2)) (void)WritePackageFile(path, Sample(fog));
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Not a synchronisation: only varies the moment of the kill.
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_NE(FogOf(path), 0);
    }
    ASSERT_TRUE(WritePackageFile(path, Sample(250)).ok());
    // A kill in the few instructions between creating and naming a temporary file may leave a
    // ".part" file; a swept ".tmp" never survives.
    for (const auto& entry : folder.entries()) EXPECT_TRUE(entry == "hills.lnd" || entry.ends_with(".part")) << entry;
    EXPECT_EQ(FogOf(path), 250);
}

// With the signal's default action the limit would kill the program; the save reports it instead.
TEST(PackageSave, AFileSizeLimitIsTheDiskFullErrorNotTheEndOfTheProgram) {
    TempFolder folder;
    const auto path = folder / "hills.lnd";
    ASSERT_TRUE(WritePackageFile(path, Sample(1)).ok());
    const std::string before = ReadBytes(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 512; // the sample package is a few kilobytes
        setrlimit(RLIMIT_FSIZE, &small);
        const auto result = WritePackageFile(path, Sample(2));
        _exit(!result.ok() && result.error().number == ErrorNumber::DiskFull &&
                      result.error().description.find("File too large") != std::string::npos
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"hills.lnd"});
}

} // namespace
} // namespace orvalis
