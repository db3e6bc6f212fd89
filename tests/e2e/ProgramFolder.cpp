/*
 * Lays out a program folder from the build's output and runs the built programs on it as child
 * processes. The constructor must finish before Batch or Viewer has anything to work on; both go
 * through Run, which blocks until the child ends and reports a failed start or a time-out in the
 * outcome instead of throwing. Runs on one object share root(), so files left by one are there for
 * the next.
 */
#include "ProgramFolder.h"

#include <QProcess>

#include <fstream>
#include <stdexcept>

namespace orvalis::e2e {

namespace {
namespace fs = std::filesystem;

const fs::path kDist = ORVALIS_DIST_DIR;
constexpr int kRunLimitMilliseconds = 240000;

// A hard link where the file system allows it (the program finds its folder through its own
// path, so a symbolic link would not do), a copy otherwise.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
    std::error_code fault;
    fs::create_hard_link(from, to, fault);
    // Any link error leads here, an existing target included, which the copy then overwrites. A
    // copy that fails throws.
    if (fault) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The regular files directly inside `from`; sub-folders (the demo's tiles) stay behind.
void CopyFiles(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) LinkOrCopy(entry.path(), to / entry.path().filename());
}

RunOutcome Run(const QString& program, const QStringList& arguments, const fs::path& cwd, const std::string& input,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(cwd.string()));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunOutcome outcome;
    // A failed start and a time-out both leave status at -1 and crashed false, so err alone tells
    // them from a crash.
    if (!process.waitForStarted()) {
        outcome.err = "cannot start " + program.toStdString();
        return outcome;
    }
    if (!input.empty()) process.write(input.data(), static_cast<qint64>(input.size()));
    // Ends the child's standard input once the pending bytes are written; a program reading its
    // script to the end would otherwise keep waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(kRunLimitMilliseconds)) {
        process.kill();
        // kill() only asks for the end, so this waits for it before process is destroyed.
        process.waitForFinished();
        outcome.err = program.toStdString() + " did not finish in time";
        return outcome;
    }
    outcome.crashed = process.exitStatus() != QProcess::NormalExit;
    // Qt's exit code means nothing after a crash, hence the fixed -1.
    outcome.status = outcome.crashed ? -1 : process.exitCode();
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err += process.readAllStandardError().toStdString();
    return outcome;
}
} // namespace

ProgramFolder::ProgramFolder() {
    for (const char* program : {"Orvalis", "orvalis-meshparse"}) LinkOrCopy(kDist / program, root() / program);
    for (const char* folder : {"tex", "obj", "palettes"}) CopyFiles(kDist / folder, root() / folder);
    fs::create_directories(root() / "hmp");
}

RunOutcome ProgramFolder::Batch(const std::string& script) const {
    // ridgewright runs straight from dist/ and is not linked into the folder, so --root has to
    // point it there.
    return Run(QString::fromStdString((kDist / "ridgewright").string()),
               {"--batch", "-", "--root", QString::fromStdString(root().string())}, root(), script);
}

RunOutcome ProgramFolder::Viewer(const QStringList& arguments) const {
    return Run(QString::fromStdString((root() / "Orvalis").string()), arguments, root(), {});
}

RunOutcome ProgramFolder::Viewer(const QStringList& arguments, const QProcessEnvironment& environment) const {
    return Run(QString::fromStdString((root() / "Orvalis").string()), arguments, root(), {}, environment);
}

std::vector<std::string> ProgramFolder::LogLines() const { return orvalis::testing::ReadLines(root() / "Log.txt"); }

std::string SourceText(const std::string& relative) {
    const fs::path path = fs::path(ORVALIS_SOURCE_DIR) / "tests" / "e2e" / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` cannot loop: "a"
    // to "aa" turns "aa" into "aaaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace orvalis::e2e
