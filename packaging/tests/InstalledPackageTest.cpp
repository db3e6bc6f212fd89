// The Debian package as a user gets it, unpacked with dpkg-deb -x by the test's set-up: its
// layout and control fields, and its programs run from the unpacked tree with a home folder of
// their own, where the first start makes the user's program folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using testing::ByNameMember;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Runs the unpacked programs as child processes and judges them by exit status, output, log,
// pictures and the folders they leave. Start and Finish carry each run, mostly through a UserHome,
// whose empty home makes the programs set up a user folder from nothing. The Expect helpers then
// compare that folder with the bundled content and look for new entries in the installed tree. The
// paths come from build macros, so the package must be built and unpacked before the tests start;
// the prefix test installs a tree of its own.
const fs::path kPackage = ORVALIS_PACKAGE_FILE;
const fs::path kRoot = ORVALIS_PACKAGE_ROOT;
const fs::path kBin = kRoot / "usr" / "bin";
const fs::path kContent = kRoot / "usr" / "share" / "orvalis";
// Applies to each wait, not to a whole test: the test that starts six programs could wait 6 × 4 =
// 24 minutes at worst.
constexpr int kRunLimitMilliseconds = 240000;

// The view of the demo world that the README shows.
const QStringList kDemoView{"--size",           "640x480", "--camera",         "40,20,60,12", "--set",
                            "HiRes Textures=1", "--set",   "Texture Filter=1", "--set",       "Draw Depth=100"};

struct RunOutcome {
    int status = -1; // -1 when the program did not end normally or in time
    std::string out, err;
};

// Returns while the program is still running, so that several can overlap. The caller owns the
// process and passes it to Finish for the result.
std::unique_ptr<QProcess> Start(const fs::path& program, const QStringList& arguments,
                                const QProcessEnvironment& environment, const fs::path& cwd,
                                const std::string& input = {}) {
    // A QProcess can be neither copied nor moved, so it lives on the heap to be returned and kept
    // in a vector.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(QString::fromStdString(cwd.string()));
    process->start(QString::fromStdString(program.string()), arguments);
    // A program that did not start gets no input; Finish then reports it.
    if (process->waitForStarted() && !input.empty()) process->write(input.data(), qint64(input.size()));
    // Ends standard input once the queued text is written. Without this a program reading a script
    // from it would wait for more until the time limit.
    process->closeWriteChannel();
    return process;
}

// Collects the exit code and both streams. A crash leaves the status at -1, and so does a program
// that never started, because waitForFinished returns false for it too; a test expecting 0 or 1
// therefore fails in all these cases.
RunOutcome Finish(QProcess& process) {
    RunOutcome outcome;
    if (!process.waitForFinished(kRunLimitMilliseconds)) {
        process.kill();
        // Reaps the killed program, so that the reads below also get what it printed before the
        // kill.
        process.waitForFinished();
        outcome.err = "did not finish in time\n";
    } else if (process.exitStatus() == QProcess::NormalExit) {
        outcome.status = process.exitCode();
    }
    outcome.out = process.readAllStandardOutput().toStdString();
    // Appended, not assigned, to keep the time-out line in front of the program's own messages.
    outcome.err += process.readAllStandardError().toStdString();
    return outcome;
}

RunOutcome RunProgram(const fs::path& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const fs::path& cwd, const std::string& input = {}) {
    // The temporary pointer lives until the end of the full expression, so the process outlasts
    // Finish.
    return Finish(*Start(program, arguments, environment, cwd, input));
}

// A home folder of the test's own, and the environment of a user whose home it is.
class UserHome {
  public:
    // The programs are started in this folder, so it has to exist first. Nothing is made under
    // .local, which leaves the user folder to the program's first start.
    UserHome() { fs::create_directories(work()); }
    fs::path home() const { return folder_.path(); }
    fs::path work() const { return folder_ / "work"; }
    fs::path dataHome() const { return home() / ".local" / "share"; }
    // Holds for programs started with environment() unchanged; a test that sets XDG_DATA_HOME has
    // to build the path itself.
    fs::path userFolder() const { return dataHome() / "orvalis"; }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home().string()));
        // Inherited XDG variables would win over HOME and send the programs to the real folders of
        // whoever runs the tests.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) environment.remove(name);
        return environment;
    }

    RunOutcome Viewer(const QStringList& arguments) const {
        return RunProgram(kBin / "orvalis", arguments, environment(), work());
    }
    RunOutcome Batch(const std::string& script) const {
        // The script goes in through standard input and ends when that is closed, so it needs no
        // closing command.
        return RunProgram(kBin / "ridgewright", {"--batch", "-"}, environment(), work(), script);
    }
    std::string LogText() const { return ReadBytes(userFolder() / "Log.txt"); }

  private:
    TempFolder folder_;
};

// Quotes a path for use in a batch script. Nothing is escaped, so the path itself must not contain
// a double quote.
std::string Path(const fs::path& path) { return "\"" + path.string() + "\""; }

// Names of one level only, hidden entries and links included. The set makes comparisons
// independent of directory order. A missing folder throws, which gtest reports as a failure of the
// test.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Every file of the bundled content, relative to its folder.
std::vector<fs::path> BundledFiles() {
    std::vector<fs::path> files;
    // Folders themselves are passed over. Paths are cut to the part below the content folder, such
    // as obj/tree.x, so that they can be joined to the user folder as well.
    for (const auto& entry : fs::recursive_directory_iterator(kContent))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), kContent));
    return files;
}

// The user folder holds every bundled file, packages as copies of their own and the rest as links
// to the originals, and nothing of an unfinished set-up is left beside it.
void ExpectWholeUserFolder(const UserHome& user) {
    // Checks that nothing bundled is missing; further files, such as a saved landscape or the log,
    // are accepted.
    const fs::path folder = user.userFolder();
    for (const char* name : {"hmp", "tex", "obj", "palettes"}) EXPECT_TRUE(fs::is_directory(folder / name)) << name;
    for (const fs::path& file : BundledFiles()) {
        const fs::path mine = folder / file;
        // exists() follows links, so a link whose target is gone fails here. The assertion leaves
        // this helper only; the calling test goes on.
        ASSERT_TRUE(fs::exists(mine)) << file;
        // The first part of the relative path decides: hmp/demo.lnd gives hmp and must be a real
        // file, since a save through a link would reach the installed original.
        if (file.begin()->string() == "hmp") {
            EXPECT_FALSE(fs::is_symlink(mine)) << file;
        } else {
            // True only when both paths lead to the same file on disk, so a copy with equal bytes
            // fails.
            EXPECT_TRUE(fs::equivalent(mine, kContent / file)) << file;
        }
    }
    for (const auto& entry : fs::directory_iterator(user.dataHome()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".orvalis-setup-") && entry.is_directory())
            << entry.path();
}

// Nothing the programs do is written into the installed tree.
void ExpectInstalledTreeAsUnpacked() {
    // Exact sets of names, so a log or a saved file dropped beside the originals shows up as an
    // extra entry. Contents are not compared.
    EXPECT_EQ(Entries(kBin), (std::set<std::string>{"orvalis", "ridgewright"}));
    EXPECT_EQ(Entries(kContent), (std::set<std::string>{"hmp", "obj", "palettes", "tex"}));
    EXPECT_EQ(Entries(kContent / "hmp"), std::set<std::string>{"demo.lnd"});
    // 16 × 16 tiles, texturemap00-00.bmp to texturemap15-15.bmp.
    EXPECT_EQ(Entries(kContent / "tex" / "demo").size(), 256u);
}

// A snapshot that shows a world: many colours, not one cleared screen.
void ExpectWorldPicture(const fs::path& file) {
    // A missing or unreadable picture loads as a null image of size 0 × 0, which the size check
    // catches.
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_EQ(picture.size(), QSize(640, 480)) << file;
    // Every fourth pixel in both directions gives 160 × 120 = 19,200 samples; a screen cleared to
    // one colour would yield a single entry.
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 500u) << file;
}

// Wants every success line and neither error line somewhere in the log. The texts must match the
// log letter for letter, "occured" included: a respelled error text would match nothing, and its
// check would pass on a log full of errors.
void ExpectCleanLoad(const std::string& log) {
    for (const char* line : {"Landscape Texture Loading Complete", "Sky Textures loaded successfully",
                             "CGraphics::InitialiseGraphicsEngine processed with no errors"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The first start's hardware probe may log what a display mode check refused; the world's
    // loading logs no error.
    for (const char* fault : {"Error occured in CGraphics", "Error Detected inside main control module"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
}

TEST(InstalledPackage, IsNamedAfterTheProjectVersionAndDependsOnTheLibrariesItLinks) {
    ASSERT_TRUE(fs::is_regular_file(kPackage));
    EXPECT_EQ(kPackage.filename().string(), std::string("orvalis_") + ORVALIS_VERSION + "_amd64.deb");
    QProcess fields;
    // Asked for several fields, dpkg-deb prints each as "Name: value", the form the searches below
    // rely on.
    fields.start("dpkg-deb",
                 {"-f", QString::fromStdString(kPackage.string()), "Package", "Version", "Architecture", "Depends"});
    ASSERT_TRUE(fields.waitForFinished(kRunLimitMilliseconds));
    const std::string text = fields.readAllStandardOutput().toStdString();
    EXPECT_NE(text.find("Package: orvalis\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("Version: ") + ORVALIS_VERSION + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Architecture: amd64\n"), std::string::npos) << text;
    // Searched as plain substrings, so a version condition or a suffix after the library's name
    // does not matter.
    for (const char* library : {"libqt6widgets6", "libqt6opengl6", "libassimp5", "libzip4", "libmeshoptimizer"})
        EXPECT_NE(text.find(library), std::string::npos) << library << "\n" << text;
}

TEST(InstalledPackage, LaysOutProgramsHelperAndContentWhereTheProgramsLook) {
    for (const fs::path& program :
         {kBin / "orvalis", kBin / "ridgewright", kRoot / "usr/lib/orvalis/orvalis-meshparse"}) {
        ASSERT_TRUE(fs::is_regular_file(program)) << program;
        // The package's files belong to root once installed, so ordinary users need the execute
        // bit for others.
        EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none) << program;
    }
    ExpectInstalledTreeAsUnpacked();
    // A sample from each kind of content, not the full list.
    for (const char* file : {"tex/backdrop.bmp", "tex/water.bmp", "tex/compass.bmp", "tex/statwin.bmp",
                             "tex/sky0090.jpg", "tex/sky270360.tga", "tex/bark.bmp", "tex/demo/texturemap15-15.bmp",
                             "obj/tree.x", "obj/fir.x", "obj/rock.x", "palettes/grass.png", "palettes/steep-slope.png"})
        EXPECT_TRUE(fs::is_regular_file(kContent / file)) << file;
    const fs::path share = kRoot / "usr" / "share";
    for (const char* file :
         {"applications/org.orvalis.orvalis.desktop", "applications/org.orvalis.ridgewright.desktop",
          "metainfo/org.orvalis.orvalis.metainfo.xml", "metainfo/org.orvalis.ridgewright.metainfo.xml",
          "man/man1/orvalis.1.gz", "man/man1/ridgewright.1.gz", "doc/orvalis/copyright", "doc/orvalis/changelog.gz",
          "mime/packages/org.orvalis.landscape.xml", "icons/hicolor/scalable/apps/org.orvalis.orvalis.svg",
          "icons/hicolor/scalable/apps/org.orvalis.ridgewright.svg"})
        EXPECT_TRUE(fs::is_regular_file(share / file)) << file;
    const fs::path theme = share / "icons" / "hicolor";
    const std::set<std::string> iconNames{"org.orvalis.orvalis.png", "org.orvalis.ridgewright.png"};
    std::set<std::string> sizes;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        sizes.insert(folder);
        EXPECT_EQ(Entries(theme / folder / "apps"), iconNames) << folder;
        for (const std::string& name : iconNames) {
            const fs::path icon = theme / folder / "apps" / name;
            // The picture is decoded to prove its real size: a 32-pixel icon put in the 48x48
            // folder fails, and so does an unreadable one, with size 0 × 0.
            EXPECT_EQ(QImage(QString::fromStdString(icon.string())).size(), QSize(size, size)) << icon;
        }
    }
    // Added after the loop because this folder holds SVG files. The theme must then have exactly
    // nine folders, eight sizes and this one.
    sizes.insert("scalable");
    EXPECT_EQ(Entries(theme), sizes);
    EXPECT_EQ(Entries(theme / "scalable" / "apps"),
              (std::set<std::string>{"org.orvalis.orvalis.svg", "org.orvalis.ridgewright.svg"}));
}

TEST(InstalledViewer, RendersTheDemoWorldFromTheUserFolderItsFirstStartMade) {
    UserHome user;
    const fs::path picture = user.work() / "demo.png";
    const RunOutcome run = user.Viewer(QStringList{"--snapshot", QString::fromStdString(picture.string())} + kDemoView);
    // Asserted first, since the picture, log and folder checks mean little after a failed run; the
    // log goes into the message to show why.
    ASSERT_EQ(run.status, 0) << run.err << user.LogText();
    ExpectWorldPicture(picture);
    ExpectCleanLoad(user.LogText());
    ExpectWholeUserFolder(user);
    // The log is the one entry the run adds to the four bundled folders.
    EXPECT_EQ(Entries(user.userFolder()), (std::set<std::string>{"Log.txt", "hmp", "obj", "palettes", "tex"}));
    ExpectInstalledTreeAsUnpacked();
}

TEST(InstalledEditor, SavesAndRendersInTheUserFolderAndTheViewerFliesOverIt) {
    UserHome user;
    const fs::path folder = user.userFolder();
    // The demo's path is known before the folder exists: the editor has to finish the set-up
    // before it carries out this first command.
    std::string script = "open " + Path(folder / "hmp" / "demo.lnd") + "\ninfo\nworld level=31\n";
    const char* const palettes[] = {"shore-sand", "grass", "rock", "snow", "gentle-slope", "steep-slope"};
    // The array's order sets the slot numbers, from 0 for shore-sand to 5 for steep-slope.
    for (size_t slot = 0; slot < std::size(palettes); ++slot)
        script += "palette " + std::to_string(slot) + " " +
                  Path(folder / "palettes" / (std::string(palettes[slot]) + ".png")) + "\n";
    // The new landscape between save and open clears the edits from memory, so the second info
    // reports what the saved file holds.
    script += "texture mine\nsave " + Path(folder / "hmp" / "mine.lnd") + "\nnew\nopen " +
              Path(folder / "hmp" / "mine.lnd") + "\ninfo\n";
    const RunOutcome batch = user.Batch(script);
    ASSERT_EQ(batch.status, 0) << batch.err << batch.out;
    // The first info shows the demo's own level, 20, and the second the edited 31. Both lines must
    // be there, with the 40 objects kept through the save.
    EXPECT_NE(batch.out.find("objects: 40\nwater level: 20\n"), std::string::npos) << batch.out;
    EXPECT_NE(batch.out.find("objects: 40\nwater level: 31\n"), std::string::npos) << batch.out;
    EXPECT_EQ(Entries(folder / "hmp"), (std::set<std::string>{"demo.lnd", "mine.lnd"}));
    EXPECT_EQ(Entries(folder / "tex" / "mine").size(), 256u);
    // The tiles made for this landscape must be files of its own, not links into the installed
    // content.
    EXPECT_FALSE(fs::is_symlink(folder / "tex" / "mine" / "texturemap00-00.bmp"));
    // Repeated after the save to show that the bundled links still lead to their originals.
    ExpectWholeUserFolder(user);

    const fs::path picture = user.work() / "mine.png";
    const RunOutcome view =
        user.Viewer(QStringList{"--snapshot", QString::fromStdString(picture.string()), "--landscape",
                                QString::fromStdString((folder / "hmp" / "mine.lnd").string())} +
                    kDemoView);
    ASSERT_EQ(view.status, 0) << view.err << user.LogText();
    ExpectWorldPicture(picture);
    ExpectCleanLoad(user.LogText());
    ExpectInstalledTreeAsUnpacked();
}

TEST(InstalledPrograms, MakeTheUserFolderInXdgDataHomeWhenItIsSet) {
    UserHome user;
    QProcessEnvironment environment = user.environment();
    const fs::path dataHome = user.home() / "data";
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
    // Calls RunProgram directly because Batch would pass the home's own environment, without the
    // variable set above.
    const RunOutcome run = RunProgram(kBin / "ridgewright", {"--batch", "-"}, environment, user.work(),
                                      "open " + Path(dataHome / "orvalis" / "hmp" / "demo.lnd") + "\ninfo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dataHome / "orvalis" / "hmp" / "demo.lnd"));
    // Proves that the default place was not used as well.
    EXPECT_FALSE(fs::exists(user.home() / ".local"));
}

TEST(InstalledPrograms, StartedAtTheSameMomentShareOneWholeUserFolder) {
    UserHome user;
    const std::string script = "open " + Path(user.userFolder() / "hmp" / "demo.lnd") + "\ninfo\n";
    // Keeps all six processes alive together; they are all started before the first is waited for,
    // so their set-ups can overlap.
    std::vector<std::unique_ptr<QProcess>> starts;
    const fs::path picture = user.work() / "together.png";
    starts.push_back(
        Start(kBin / "orvalis",
              QStringList{"--snapshot", QString::fromStdString(picture.string()), "--frames", "2"} + kDemoView,
              user.environment(), user.work()));
    for (int k = 0; k < 5; ++k)
        starts.push_back(Start(kBin / "ridgewright", {"--batch", "-"}, user.environment(), user.work(), script));
    for (auto& start : starts) {
        // Waits for one program at a time while the others run on.
        const RunOutcome run = Finish(*start);
        EXPECT_EQ(run.status, 0) << start->program().toStdString() << "\n" << run.err;
    }
    ExpectWholeUserFolder(user);
    EXPECT_EQ(Entries(user.userFolder() / "hmp"), std::set<std::string>{"demo.lnd"});
    ExpectWorldPicture(picture);
}

// A user folder that cannot be set up stops both programs with the reason and the path; neither
// falls back to working beside its executables.
struct BrokenUserFolderCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Runs on a fresh home, before either program starts.
    std::function<void(const UserHome&)> breakIt;
    std::string reason; // the end of the line, after the user folder's path
};

const BrokenUserFolderCase kBrokenUserFolders[] = {
    {"LocalFolderIsAFile",
     [](const UserHome& user) {
         // Puts a file where the path to the user folder needs a folder, so creating .local/share
         // below it fails.
         fs::remove_all(user.home() / ".local");
         WriteBytes(user.home() / ".local", "a file");
     },
     "/.local/share: Not a directory)"},
    {"UserFolderIsAFile",
     [](const UserHome& user) {
         // The parent has to be a real folder here, so that the user folder itself is the
         // obstacle.
         fs::create_directories(user.dataHome());
         WriteBytes(user.userFolder(), "a file");
     },
     "/orvalis is not a folder)"},
    {"UserFolderIsADanglingLink",
     [](const UserHome& user) {
         fs::create_directories(user.dataHome());
         // Nothing creates "gone", so the link has no target: the name is taken, yet there is no
         // folder behind it.
         fs::create_symlink(user.home() / "gone", user.userFolder());
     },
     "/orvalis: Not a directory)"},
    {"TexIsAFile",
     [](const UserHome& user) {
         // The user folder is sound this time and the trouble lies one level down, so the message
         // must name tex.
         fs::create_directories(user.userFolder());
         WriteBytes(user.userFolder() / "tex", "a file");
     },
     "/tex: Not a directory)"},
};

class InstalledProgramsBrokenUserFolder : public ::testing::TestWithParam<BrokenUserFolderCase> {};

TEST_P(InstalledProgramsBrokenUserFolder, StopWithTheSetUpError) {
    const BrokenUserFolderCase& c = GetParam();
    UserHome user;
    c.breakIt(user);
    const RunOutcome batch = user.Batch("info\n");
    // The relative name is resolved against the work folder, where the check at the end looks for
    // it.
    const RunOutcome viewer = user.Viewer(QStringList{"--snapshot", "shot.png"} + kDemoView);
    // The names as the messages spell them: the viewer's has a capital letter, unlike its
    // executable.
    for (const auto& [program, run] : {std::pair{"ridgewright", batch}, std::pair{"Orvalis", viewer}}) {
        EXPECT_EQ(run.status, 1) << program << "\n" << run.err;
        // The reason in brackets also starts with a path in the home. For TexIsAFile the line
        // reads "(HOME/.local/share/orvalis/tex: Not a directory)", with HOME for the temporary
        // folder.
        const std::string head = std::string(program) + ": cannot set up the program folder " +
                                 user.userFolder().string() + " (" + user.home().string() + "/";
        // The viewer's Qt may warn first, about the runtime folder.
        const size_t line = run.err.find(head);
        // The message has to begin a line. The npos test comes before the index, so a missing
        // message fails without reading outside the string.
        EXPECT_TRUE(line == 0 || (line != std::string::npos && run.err[line - 1] == '\n')) << run.err;
        // Nothing may follow the message, so the program stopped there.
        EXPECT_TRUE(run.err.ends_with(c.reason + "\n")) << run.err;
        // Empty output also shows that the editor did not go on to the script's info command.
        EXPECT_EQ(run.out, "") << program;
    }
    EXPECT_FALSE(fs::exists(user.work() / "shot.png"));
    ExpectInstalledTreeAsUnpacked();
}

INSTANTIATE_TEST_SUITE_P(Rows, InstalledProgramsBrokenUserFolder, ::testing::ValuesIn(kBrokenUserFolders),
                         ByNameMember{});

TEST(InstalledPrograms, FillInAnEmptyUserFolderWithTheDemoWorld) {
    UserHome user;
    // The folder exists but is empty, so its mere presence must not be taken for a finished
    // set-up.
    fs::create_directories(user.userFolder());
    const RunOutcome run = user.Batch("open " + Path(user.userFolder() / "hmp" / "demo.lnd") + "\ninfo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectWholeUserFolder(user);
    // Stricter than the check in ExpectWholeUserFolder: not even a plain file may be left beside
    // the user folder.
    EXPECT_EQ(Entries(user.dataHome()), std::set<std::string>{"orvalis"});
}

TEST(InstalledPrograms, WorkFromAnyInstallPrefix) {
    TempFolder prefix;
    QProcess install;
    // Installs from the build folder, which must already be built, into a prefix unknown at
    // compile time.
    install.start(ORVALIS_CMAKE_COMMAND,
                  {"--install", ORVALIS_BUILD_DIR, "--prefix", QString::fromStdString(prefix.path().string())});
    ASSERT_TRUE(install.waitForFinished(kRunLimitMilliseconds));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    UserHome user;
    const RunOutcome run = RunProgram(prefix / "bin" / "ridgewright", {"--batch", "-"}, user.environment(), user.work(),
                                      "open " + Path(user.userFolder() / "hmp" / "demo.lnd") + "\ninfo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("objects: 40\n"), std::string::npos) << run.out;
    // The link must lead into this prefix, which shows that the editor found its content from
    // where it was installed and not from the unpacked package.
    EXPECT_TRUE(fs::equivalent(user.userFolder() / "obj" / "tree.x", prefix / "share" / "orvalis" / "obj" / "tree.x"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "lib" / "orvalis" / "orvalis-meshparse"));
}

} // namespace
} // namespace orvalis
