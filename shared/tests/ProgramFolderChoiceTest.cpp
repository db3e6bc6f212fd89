// Which folder a program works in: portable folders, installed trees, read-only media, the data
// home from the environment, and the user folder's set-up, also by starts at the same moment.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shared/OneLineText.h"
#include "shared/ProgramFolderChoice.h"
#include "shared/UserFolder.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis {
namespace {
namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Each test lays out a small tree in a temporary folder, hands ChooseProgramFolder a
// ProgramLocation (executable folder, data home, writability check), then compares the returned
// path and what is on disk. Running the choice again on the same tree plays a later start, so the
// order of changes and starts within a test matters. These two functions are the writability
// answers a test passes in, so a read-only medium can be played without changing permissions. The
// last tests cover the lookups for the data home, a helper program and the bundled content.
bool Writable(const fs::path&) { return true; }
bool ReadOnly(const fs::path&) { return false; }

// Makes the missing parent folders first, so a test can plant a file deep in a tree with one call.
// If a parent is itself a regular file, create_directories throws and the test fails there.
void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, bytes);
}

// The bundled content as the build lays it out, in miniature.
void WriteBundledContent(const fs::path& folder) {
    // The bytes differ from file to file, so a later ReadBytes shows which original a copy or link
    // leads to. The .lnd package is the one file here that the user folder receives as a copy
    // instead of a link.
    WriteFile(folder / "hmp" / "demo.lnd", "package");
    WriteFile(folder / "tex" / "backdrop.bmp", "backdrop");
    WriteFile(folder / "tex" / "demo" / "texturemap00-00.bmp", "tile");
    WriteFile(folder / "obj" / "tree.x", "mesh");
    WriteFile(folder / "palettes" / "grass.png", "palette");
}

// A tree as the install rules lay it out: bin/ with the programs, share/orvalis/ with the content.
struct InstalledTree {
    TempFolder folder;
    fs::path root() const { return folder / "usr"; }
    fs::path bin() const { return root() / "bin"; }
    fs::path content() const { return root() / "share" / "orvalis"; }
    // Only named here, not created: the constructor makes just bin/ and the content, so a test
    // starts without a data home unless it makes one. It lies outside root(), so moving or
    // breaking one leaves the other alone.
    fs::path dataHome() const { return folder / "home" / ".local" / "share"; }
    fs::path user() const { return dataHome() / "orvalis"; }
    InstalledTree() {
        fs::create_directories(bin());
        WriteFile(bin() / "orvalis", "program");
        WriteBundledContent(content());
    }
    // The bin folder counts as writable by default, so the tests that use this show that the
    // installed layout, not a lack of write access, leads to the user folder.
    ProgramLocation location() const { return {bin(), dataHome(), Writable}; }
};

// Looks at one level only, but includes names that start with a dot. Comparing the whole set
// therefore also catches leftover set-up folders and lock files.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// For starts that should succeed. A fault is recorded with its description and an empty path comes
// back, so the test goes on to its other checks; tests that expect a fault call
// ChooseProgramFolder themselves.
fs::path Chosen(const ProgramLocation& location) {
    auto chosen = ChooseProgramFolder(location);
    EXPECT_TRUE(chosen.ok()) << (chosen.ok() ? "" : chosen.error().description);
    return chosen.ok() ? *chosen : fs::path();
}

TEST(ProgramFolderChoice, APortableFolderIsItsOwnProgramFolderAndNothingIsMadeElsewhere) {
    TempFolder folder;
    WriteBundledContent(folder / "dist");
    EXPECT_EQ(Chosen({folder / "dist", folder / "data", Writable}), folder / "dist");
    EXPECT_FALSE(fs::exists(folder / "data"));
}

TEST(ProgramFolderChoice, AFolderWithoutLandscapesOrContentStaysTheProgramFolder) {
    TempFolder folder;
    fs::create_directories(folder / "bin");
    // Even a read-only folder is kept here: it has neither landscapes nor content to lend, so no
    // user folder is made.
    EXPECT_EQ(Chosen({folder / "bin", folder / "data", ReadOnly}), folder / "bin");
    EXPECT_FALSE(fs::exists(folder / "data"));
}

TEST(ProgramFolderChoice, AnInstalledProgramWorksInTheUserFolderMadeFromTheBundledContent) {
    InstalledTree tree;
    EXPECT_EQ(Chosen(tree.location()), tree.user());
    const fs::path user = tree.user();
    EXPECT_EQ(Entries(user), (std::set<std::string>{"hmp", "tex", "obj", "palettes"}));
    // Packages are the user's own copies; everything else links to the bundled original.
    EXPECT_FALSE(fs::is_symlink(user / "hmp" / "demo.lnd"));
    EXPECT_EQ(ReadBytes(user / "hmp" / "demo.lnd"), "package");
    for (const char* file : {"tex/backdrop.bmp", "tex/demo/texturemap00-00.bmp", "obj/tree.x", "palettes/grass.png"}) {
        EXPECT_TRUE(fs::is_symlink(user / file)) << file;
        // Compares the files the two paths resolve to, not the link's text, so the check holds for
        // absolute and relative links alike.
        EXPECT_TRUE(fs::equivalent(user / file, tree.content() / file)) << file;
    }
    // The tile folder is the user's, so the editor can replace its tiles.
    EXPECT_FALSE(fs::is_symlink(user / "tex" / "demo"));
    EXPECT_TRUE(fs::is_directory(user / "tex" / "demo"));
}

TEST(ProgramFolderChoice, AWritableInstalledBinFolderStillMeansTheUserFolder) {
    InstalledTree tree; // `cmake --install` into a prefix of the user's own
    EXPECT_EQ(Chosen(tree.location()), tree.user());
    // Landscapes made in bin/ would make it look like a portable folder.
    EXPECT_FALSE(fs::exists(tree.bin() / "hmp"));
}

TEST(ProgramFolderChoice, AReadOnlyPortableFolderLendsItsContentToTheUserFolder) {
    TempFolder folder;
    WriteBundledContent(folder / "media");
    // The same layout with Writable is its own program folder, as the first test shows; the
    // writability answer alone sends this one to the user folder.
    EXPECT_EQ(Chosen({folder / "media", folder / "data", ReadOnly}), folder / "data" / "orvalis");
    EXPECT_EQ(ReadBytes(folder / "data" / "orvalis" / "hmp" / "demo.lnd"), "package");
    EXPECT_TRUE(fs::is_symlink(folder / "data" / "orvalis" / "obj" / "tree.x"));
}

TEST(ProgramFolderChoice, ALaterStartKeepsWhatTheUserChanged) {
    InstalledTree tree;
    const fs::path user = Chosen(tree.location());
    fs::remove(user / "hmp" / "demo.lnd");
    // This keeps hmp from being empty, so the removed demo package must stay away. An hmp folder
    // with nothing in it does get the demo, as the WithEmptySubfolders row shows.
    WriteBytes(user / "hmp" / "mine.lnd", "mine");
    // Removes the link first, so the new bytes become a file of the user's instead of going
    // through the link into the bundled tile.
    fs::remove(user / "tex" / "demo" / "texturemap00-00.bmp");
    WriteBytes(user / "tex" / "demo" / "texturemap00-00.bmp", "rendered");
    fs::remove(user / "palettes" / "grass.png");
    WriteBytes(user / "palettes" / "grass.png", "painted");
    EXPECT_EQ(Chosen(tree.location()), user);
    EXPECT_EQ(Entries(user / "hmp"), std::set<std::string>{"mine.lnd"});
    EXPECT_EQ(ReadBytes(user / "tex" / "demo" / "texturemap00-00.bmp"), "rendered");
    EXPECT_EQ(ReadBytes(user / "palettes" / "grass.png"), "painted");
}

TEST(ProgramFolderChoice, ALaterStartLinksWhatANewerInstallBringsAndMakesLostFoldersAgain) {
    InstalledTree tree;
    const fs::path user = Chosen(tree.location());
    // Added after the first start, so only the second one can link it. The missing palettes folder
    // below is likewise the second start's work.
    WriteFile(tree.content() / "obj" / "fir.x", "new mesh");
    fs::remove_all(user / "palettes");
    EXPECT_EQ(Chosen(tree.location()), user);
    EXPECT_EQ(ReadBytes(user / "obj" / "fir.x"), "new mesh");
    EXPECT_TRUE(fs::is_symlink(user / "palettes" / "grass.png"));
}

TEST(ProgramFolderChoice, LinksFollowAMovedTree) {
    InstalledTree tree;
    const fs::path user = Chosen(tree.location());
    const fs::path moved = tree.folder / "elsewhere";
    // The user folder lies outside the moved tree, so the links made by the first start still date
    // from the old place. The next start has to bring them to the new one.
    fs::rename(tree.root(), moved);
    EXPECT_EQ(Chosen({moved / "bin", tree.dataHome(), Writable}), user);
    for (const char* file : {"tex/backdrop.bmp", "tex/demo/texturemap00-00.bmp", "obj/tree.x"})
        EXPECT_TRUE(fs::equivalent(user / file, moved / "share" / "orvalis" / file)) << file;
}

TEST(ProgramFolderChoice, ASetUpAKilledStartLeftIsSweptAway) {
    InstalledTree tree;
    // Plays a set-up folder that was left half filled: its package holds other bytes than the
    // bundled one. The start must remove it and still build the user folder under its proper name.
    WriteFile(tree.dataHome() / ".orvalis-setup-Ab12Cd" / "hmp" / "demo.lnd", "half");
    EXPECT_EQ(Chosen(tree.location()), tree.user());
    EXPECT_FALSE(fs::exists(tree.dataHome() / ".orvalis-setup-Ab12Cd"));
}

TEST(ProgramFolderChoice, StartsAtTheSameMomentAllGetOneWholeFolder) {
    InstalledTree tree;
    constexpr int kStarts = 8;
    // Sized before the threads start, so each one writes its own element and no lock is needed.
    // The results are read only after all the joins.
    std::vector<std::string> outcomes(kStarts);
    std::vector<std::thread> starts;
    for (int k = 0; k < kStarts; ++k)
        starts.emplace_back([&, k] {
            auto chosen = ChooseProgramFolder(tree.location());
            // A fault is kept as text, so the comparison after the joins prints its description in
            // place of the expected path.
            outcomes[size_t(k)] = chosen.ok() ? chosen->string() : "fault: " + chosen.error().description;
        });
    for (auto& start : starts) start.join();
    for (const std::string& outcome : outcomes) EXPECT_EQ(outcome, tree.user().string());
    // The full listing shows that no start left a set-up folder of its own beside the finished
    // one.
    EXPECT_EQ(Entries(tree.dataHome()), std::set<std::string>{"orvalis"});
    EXPECT_EQ(ReadBytes(tree.user() / "hmp" / "demo.lnd"), "package");
    EXPECT_EQ(ReadBytes(tree.user() / "tex" / "demo" / "texturemap00-00.bmp"), "tile");
}

TEST(ProgramFolderChoice, AUserFolderThatIsAFileIsAFault) {
    InstalledTree tree;
    // Also creates the data home as the parent folder, so the file in the user folder's place is
    // the only obstacle.
    WriteFile(tree.user(), "not a folder");
    auto chosen = ChooseProgramFolder(tree.location());
    ASSERT_FALSE(chosen.ok());
    EXPECT_NE(chosen.error().description.find("is not a folder"), std::string::npos);
}

TEST(ProgramFolderChoice, ADataHomeThatCannotBeMadeIsAFaultAndLeavesNoTrace) {
    InstalledTree tree;
    // A regular file stands where the data home's parent should be, so no folder can be made below
    // it. The fault must name that path, and the file must keep its bytes.
    WriteFile(tree.folder / "file", "a file");
    auto chosen = ChooseProgramFolder({tree.bin(), tree.folder / "file" / "share", Writable});
    ASSERT_FALSE(chosen.ok());
    EXPECT_NE(chosen.error().description.find((tree.folder / "file").string()), std::string::npos);
    EXPECT_EQ(ReadBytes(tree.folder / "file"), "a file");
}

TEST(ProgramFolderChoice, NoDataHomeIsAFault) {
    InstalledTree tree;
    EXPECT_FALSE(ChooseProgramFolder({tree.bin(), {}, Writable}).ok());
}

// Broken user-folder set-ups of an installed tree: each is refused with its reason and the path,
// and nothing is read or written beside the executables.
struct BrokenSetUpCase {
    // Becomes the test's name through ByNameMember, so it must be unique in its table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Breaks the tree; answers the data home the program is given.
    std::function<fs::path(const InstalledTree&)> breakIt;
    // Text the fault holds ("{D}" is the data home).
    std::string fault;
};

const std::string kLongName(256, 'n'); // one byte over a name's limit

// A row whose fault ends in ": " fixes only the path that is blamed and leaves the system's
// wording open. The rows that spell out a reason require that text as well.
const BrokenSetUpCase kBrokenSetUps[] = {
    {"HomeIsAFile",
     [](const InstalledTree& tree) {
         WriteFile(tree.folder / "home", "a file");
         return tree.dataHome();
     },
     "{D}: Not a directory"},
    {"DataHomeIsAFile",
     [](const InstalledTree& tree) {
         WriteFile(tree.dataHome(), "a file");
         return tree.dataHome();
     },
     "{D}: "},
    {"UserFolderIsAFile",
     [](const InstalledTree& tree) {
         WriteFile(tree.user(), "a file");
         return tree.dataHome();
     },
     "{D}/orvalis is not a folder"},
    {"UserFolderIsADanglingLink",
     [](const InstalledTree& tree) {
         // The data home must exist before the link can be placed in it. The link's target does
         // not exist, so the name is taken although following it finds nothing.
         fs::create_directories(tree.dataHome());
         fs::create_symlink(tree.folder / "gone", tree.user());
         return tree.dataHome();
     },
     "{D}/orvalis: "},
    {"TexIsAFile",
     [](const InstalledTree& tree) {
         // The user folder itself is sound here; the obstacle is one level down, and the fault
         // must name tex rather than the user folder.
         WriteFile(tree.user() / "tex", "a file");
         return tree.dataHome();
     },
     "{D}/orvalis/tex: "},
    {"NameLongerThanTheSystemAllows", [](const InstalledTree& tree) { return tree.folder / kLongName; },
     "File name too long"},
    {"PathLongerThanTheSystemAllows",
     [](const InstalledTree& tree) {
         fs::path longPath = tree.folder.path();
         // Each part is 250 bytes, within the 255-byte limit for a name, but 20 parts with their
         // separators add 5,020 bytes, more than the 4,096 Linux allows for a path. So the total
         // length is refused, not a single name.
         for (int k = 0; k < 20; ++k) longPath /= std::string(250, 'p');
         return longPath;
     },
     "File name too long"},
};

class ProgramFolderBrokenSetUp : public ::testing::TestWithParam<BrokenSetUpCase> {};

TEST_P(ProgramFolderBrokenSetUp, IsRefusedWithTheReasonAndNothingBesideTheExecutables) {
    const BrokenSetUpCase& c = GetParam();
    InstalledTree tree;
    // Runs before the start and decides the data home, which in the two rows about length is not
    // the tree's own.
    const fs::path dataHome = c.breakIt(tree);
    const ProgramLocation location{tree.bin(), dataHome, Writable};
    auto chosen = ChooseProgramFolder(location);
    // The chosen path is printed only when the check fails, which is just when there is a value to
    // read.
    ASSERT_FALSE(chosen.ok()) << *chosen;
    std::string fault = c.fault;
    // Puts the real data home in place of the three characters "{D}", so "{D}/orvalis/tex: "
    // becomes the full path of tex. Rows without the mark are searched for as they stand.
    if (auto at = fault.find("{D}"); at != std::string::npos) fault.replace(at, 3, dataHome.string());
    EXPECT_NE(chosen.error().description.find(fault), std::string::npos) << chosen.error().description;
    const std::string line = ProgramFolderSetUpError("ridgewright", location, chosen.error());
    EXPECT_EQ(line, "ridgewright: cannot set up the program folder " + OneLineText((dataHome / "orvalis").string()) +
                        " (" + chosen.error().description + ")");
    // The line puts a space after the folder it names, so bin's path followed by a space would
    // mean that the executables' folder was blamed.
    EXPECT_EQ(line.find(tree.bin().string() + " "), std::string::npos) << line;
    EXPECT_EQ(Entries(tree.bin()), std::set<std::string>{"orvalis"});
    // In the HomeIsAFile row this path runs through a regular file; fs::exists answers false for
    // that instead of throwing.
    EXPECT_FALSE(fs::exists(tree.dataHome() / ".orvalis-setup.lock"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramFolderBrokenSetUp, ::testing::ValuesIn(kBrokenSetUps), testing::ByNameMember());

TEST(ProgramFolderChoice, WithoutADataHomeTheLineSaysWhy) {
    InstalledTree tree;
    const ProgramLocation location{tree.bin(), {}, Writable};
    auto chosen = ChooseProgramFolder(location);
    ASSERT_FALSE(chosen.ok());
    // With no data home there is no folder to name, so the line goes straight to the reason and
    // mentions both variables that could have supplied one.
    EXPECT_EQ(ProgramFolderSetUpError("Orvalis", location, chosen.error()),
              "Orvalis: cannot set up the program folder (neither XDG_DATA_HOME nor HOME names a data home)");
}

// A user folder that exists but holds nothing of the user's, made by hand or a link to an empty
// folder, gets everything a first start would have made; a file of the user's is never replaced.
struct EmptyUserFolderCase {
    const char* name;
    // Prepares the user folder before the only start of the test, so everything found afterwards
    // was added to a folder that already existed.
    std::function<void(const InstalledTree&)> make;
};

const EmptyUserFolderCase kEmptyUserFolders[] = {
    {"MadeByMkdir", [](const InstalledTree& tree) { fs::create_directories(tree.user()); }},
    {"ALinkToAnEmptyFolder",
     [](const InstalledTree& tree) {
         fs::create_directories(tree.folder / "elsewhere");
         fs::create_directories(tree.dataHome());
         // The user folder is itself a link here, so the set-up has to fill the folder behind it;
         // the checks read through the link.
         fs::create_symlink(tree.folder / "elsewhere", tree.user());
     }},
    {"WithEmptySubfolders",
     [](const InstalledTree& tree) {
         // All four subfolders exist but are empty, so a folder's presence must not be taken to
         // mean that its content is there. In particular, hmp must still receive the demo package.
         for (const char* name : {"hmp", "tex", "obj", "palettes"}) fs::create_directories(tree.user() / name);
     }},
};

class ProgramFolderEmptyUserFolder : public ::testing::TestWithParam<EmptyUserFolderCase> {};

TEST_P(ProgramFolderEmptyUserFolder, GetsWhatIsMissingWithTheDemoPackage) {
    InstalledTree tree;
    GetParam().make(tree);
    EXPECT_EQ(Chosen(tree.location()), tree.user());
    EXPECT_EQ(ReadBytes(tree.user() / "hmp" / "demo.lnd"), "package");
    EXPECT_FALSE(fs::is_symlink(tree.user() / "hmp" / "demo.lnd"));
    for (const char* file : {"tex/backdrop.bmp", "tex/demo/texturemap00-00.bmp", "obj/tree.x", "palettes/grass.png"})
        EXPECT_TRUE(fs::equivalent(tree.user() / file, tree.content() / file)) << file;
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramFolderEmptyUserFolder, ::testing::ValuesIn(kEmptyUserFolders),
                         testing::ByNameMember());

TEST(ProgramFolderChoice, AFolderFilledInNeverReplacesAUsersFile) {
    InstalledTree tree;
    WriteFile(tree.user() / "palettes" / "grass.png", "painted");
    fs::create_directories(tree.user() / "tex");
    // A link whose target does not exist: a plain existence check would call the name free, and
    // writing through it would create the target. The check on "planted" below shows that this did
    // not happen.
    fs::create_symlink(tree.folder / "planted", tree.user() / "tex" / "backdrop.bmp");
    EXPECT_EQ(Chosen(tree.location()), tree.user());
    EXPECT_EQ(ReadBytes(tree.user() / "palettes" / "grass.png"), "painted");
    EXPECT_EQ(ReadBytes(tree.user() / "hmp" / "demo.lnd"), "package");
    EXPECT_FALSE(fs::exists(tree.folder / "planted"));
    EXPECT_TRUE(fs::is_symlink(tree.user() / "obj" / "tree.x"));
}

// Starts take turns without any file of their own: nothing is left beside the user folder, and
// a link planted where earlier versions kept their lock file is removed, never followed.
TEST(ProgramFolderChoice, TheSetUpLockLeavesNothingAndFollowsNoLink) {
    InstalledTree tree;
    fs::create_directories(tree.dataHome());
    const fs::path target = tree.folder / "target";
    fs::create_symlink(target, tree.dataHome() / ".orvalis-setup.lock");
    EXPECT_EQ(Chosen(tree.location()), tree.user());
    // The second start finds the user folder already made, so both the first set-up and a later
    // start are covered by the checks below.
    EXPECT_EQ(Chosen(tree.location()), tree.user());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(Entries(tree.dataHome()), std::set<std::string>{"orvalis"});
}

// A null pointer means the variable is not set and "" that it is set but empty. An empty expected
// path means that the two variables alone give no data home.
struct DataHomeCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
    // A started program without a usable HOME takes the home folder of the password database.
    bool startedFromPasswordHome = false;
};

// Both tests of this fixture run over every row: one passes the values straight to DataHome, the
// other puts them in the environment and asks RunningProgramLocation.
class DataHomeFromVariables : public ::testing::TestWithParam<DataHomeCase> {};

TEST_P(DataHomeFromVariables, FollowsTheBaseDirectoryRules) {
    const DataHomeCase& c = GetParam();
    EXPECT_EQ(DataHome(c.xdgDataHome, c.home), fs::path(c.expected));
}

// Sets (or, for nothing, removes) an environment variable while it lives.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied into a string before the change, because the pointer from getenv may no longer be
        // valid after setenv or unsetenv.
        if (const char* before = std::getenv(name)) before_ = before;
        Put(value);
    }
    // The optional keeps "not set" apart from "set but empty": the first is removed again, the
    // second is set back to "".
    ~ScopedVariable() { Put(before_ ? before_->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void Put(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }
    // Holds the pointer only, so the name must outlive this object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> before_;
};

TEST_P(DataHomeFromVariables, IsWhereTheStartedProgramLooks) {
    const DataHomeCase& c = GetParam();
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // For rows that fall back on the password database the expected path depends on the account
    // running the test: a home of /home/u gives /home/u/.local/share. The other rows use the
    // table's path.
    const fs::path expected = c.startedFromPasswordHome ? DataHome(nullptr, entry->pw_dir) : fs::path(c.expected);
    // Both variables are replaced, so the values of the environment the tests run in cannot affect
    // the result. They are put back when the test ends, even if the check fails.
    ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(RunningProgramLocation().dataHome, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataHomeFromVariables,
                         ::testing::Values(DataHomeCase{"XdgSet", "/data/u", "/home/u", "/data/u"},
                                           DataHomeCase{"XdgUnset", nullptr, "/home/u", "/home/u/.local/share"},
                                           DataHomeCase{"XdgEmpty", "", "/home/u", "/home/u/.local/share"},
                                           DataHomeCase{"XdgRelative", "data", "/home/u", "/home/u/.local/share"},
                                           DataHomeCase{"XdgSetWithoutHome", "/data/u", nullptr, "/data/u"},
                                           DataHomeCase{"Neither", nullptr, nullptr, "", true},
                                           DataHomeCase{"HomeEmpty", nullptr, "", "", true}),
                         testing::ByNameMember());

TEST(HelperExecutable, IsFoundBesideTheProgramFirstThenInTheInstalledHelperFolder) {
    InstalledTree tree;
    const fs::path installed = tree.root() / "lib" / "orvalis" / "orvalis-meshparse";
    // With no helper in either place the answer is still the path beside the program, so the
    // caller gets a path that may not exist.
    EXPECT_EQ(HelperExecutable(tree.bin(), "orvalis-meshparse"), tree.bin() / "orvalis-meshparse");
    WriteFile(installed, "helper");
    EXPECT_EQ(HelperExecutable(tree.bin(), "orvalis-meshparse"), installed);
    // Now both files exist, and the one beside the program wins over the installed one.
    WriteFile(tree.bin() / "orvalis-meshparse", "helper");
    EXPECT_EQ(HelperExecutable(tree.bin(), "orvalis-meshparse"), tree.bin() / "orvalis-meshparse");
}

TEST(BundledContentFolder, IsTheInstalledContentBeforeTheProgramsOwnFolder) {
    InstalledTree tree;
    EXPECT_EQ(BundledContentFolder(tree.bin()), tree.content());
    // Makes bin/ look like a portable folder as well, yet the installed content still comes first.
    // Only once that is removed does bin/ become the answer.
    fs::create_directories(tree.bin() / "hmp");
    EXPECT_EQ(BundledContentFolder(tree.bin()), tree.content());
    fs::remove_all(tree.content());
    EXPECT_EQ(BundledContentFolder(tree.bin()), tree.bin());
    // With neither installed content nor an hmp folder left, the answer is an empty path.
    fs::remove_all(tree.bin() / "hmp");
    EXPECT_EQ(BundledContentFolder(tree.bin()), fs::path());
}

} // namespace
} // namespace orvalis
