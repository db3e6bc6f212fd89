#pragma once
// A program folder of its own for one end-to-end run: both programs' files from the build's
// dist/ folder, the bundled pictures and meshes, and runs of ridgewright and Orvalis inside it.
#include <filesystem>
#include <string>
#include <vector>

#include <QProcessEnvironment>
#include <QStringList>

#include "shared/testing/TempFolder.h"

namespace orvalis::e2e {

struct RunOutcome {
    int status = -1;      // the exit status, -1 when the program did not end normally
    bool crashed = false; // ended by a signal
    std::string out, err;
};

class ProgramFolder {
  public:
    ProgramFolder(); // links Orvalis and its mesh parser, copies tex/, obj/ and palettes/ files
    const std::filesystem::path& root() const { return folder_.path(); }

    // ridgewright --batch - --root ROOT, the script on standard input, run inside ROOT.
    RunOutcome Batch(const std::string& script) const;
    // ROOT/Orvalis with `arguments`, run inside ROOT, with this process's environment or `environment`.
    RunOutcome Viewer(const QStringList& arguments) const;
    RunOutcome Viewer(const QStringList& arguments, const QProcessEnvironment& environment) const;
    // Log.txt's lines, without line ends.
    std::vector<std::string> LogLines() const;

  private:
    testing::TempFolder folder_;
};

// The text of a file of this folder's sources.
std::string SourceText(const std::string& relative);
// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

} // namespace orvalis::e2e
