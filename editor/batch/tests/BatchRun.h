/*
 * Gives the script tests plain values to compare: an exit status with two output texts, or the
 * samples of a picture. BatchWorkspace writes a script into its folder and hands it to
 * RunRidgewright, which goes through RunProcess, as do DecodePng and EncodePng for the Python
 * tool. Each call starts a new process and waits for it, so files in the folder are all that
 * carries over from one run to the next. Pictures pass to and from the tool through a raw scratch
 * file that the caller names.
 */
#pragma once
// Runs the real ridgewright executable in batch mode inside a temporary folder, and the
// independent PNG tool next to it.
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace orvalis::editor::testing {

// The status starts at -1 and is -1 after a crash, so a crash cannot pass for the 0 or 1 that the
// tests expect.
struct RunOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline RunOutcome RunProcess(const QString& program, const QStringList& arguments, const std::filesystem::path& cwd,
                             const std::string& input = {},
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(cwd.string()));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForStarted();
    if (!input.empty()) process.write(input.data(), static_cast<qint64>(input.size()));
    // Closing the channel gives the child an end of input. A program that reads standard input to
    // its end would otherwise wait until the time limit below.
    process.closeWriteChannel();
    // The limit is in milliseconds and comes to five minutes.
    process.waitForFinished(300000);
    RunOutcome outcome;
    // The exit code has a meaning only after a normal exit, so a crash is mapped to -1 first.
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

inline RunOutcome RunRidgewright(const QStringList& arguments, const std::filesystem::path& cwd,
                                 const std::string& input = {},
                                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return RunProcess(RIDGEWRIGHT_EXE, arguments, cwd, input, environment);
}

// A work folder with a program folder (obj/, tex/) inside; scripts run with the work folder as cwd.
class BatchWorkspace {
  public:
    // Creating the subfolders also creates the program folder above them. A test that needs a
    // folder to be absent has to remove it afterwards.
    BatchWorkspace() {
        std::filesystem::create_directories(root() / "obj");
        std::filesystem::create_directories(root() / "tex");
    }
    std::filesystem::path work() const { return folder_.path(); }
    std::filesystem::path root() const { return folder_ / "program"; }
    std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

    // The script is named relative to the work folder, which is also the current folder of the
    // process, so bare file names in a script land beside it. A second run with the same name
    // overwrites the earlier script; pass another name to keep both.
    RunOutcome run(const std::string& script, const std::string& name = "script.txt") const {
        WriteBytes(folder_ / name, script);
        return RunRidgewright(
            {"--batch", QString::fromStdString(name), "--root", QString::fromStdString(root().string())}, work());
    }

  private:
    TempFolder folder_;
};

struct DecodedPng {
    int width = 0, height = 0, channels = 0;
    std::vector<uint16_t> samples; // row by row, channels interleaved
    // Nothing checks the range, so callers compare the size and channel count first. With a width
    // of 500 and 3 channels, x=2, y=1, c=1 reads sample (500 + 2) * 3 + 1 = 1507.
    uint16_t at(int x, int y, int c = 0) const { return samples[(size_t(y) * width + x) * channels + c]; }
};

// The tool's scratch file is a text line with width, height and channels, followed by two bytes
// per sample. Without a line feed the result stays at size 0, and a check of the width then fails.
inline DecodedPng DecodePng(const std::filesystem::path& png, const std::filesystem::path& scratch) {
    RunProcess(PYTHON_EXE,
               {PNG_TOOL, "decode", QString::fromStdString(png.string()), QString::fromStdString(scratch.string())},
               scratch.parent_path());
    const std::string bytes = ReadBytes(scratch);
    DecodedPng decoded;
    const size_t newline = bytes.find('\n');
    if (newline == std::string::npos) return decoded;
    std::sscanf(bytes.substr(0, newline).c_str(), "%d %d %d", &decoded.width, &decoded.height, &decoded.channels);
    decoded.samples.resize((bytes.size() - newline - 1) / 2);
    // Samples are stored low byte first, so the bytes 34 12 (hex) give 0x1234. The casts to
    // unsigned char keep bytes of 0x80 and above from turning negative.
    for (size_t i = 0; i < decoded.samples.size(); ++i)
        decoded.samples[i] = static_cast<uint16_t>(static_cast<unsigned char>(bytes[newline + 1 + 2 * i]) |
                                                   (static_cast<unsigned char>(bytes[newline + 2 + 2 * i]) << 8));
    return decoded;
}

// The size is fixed at 500 x 500, so the caller must pass 500 * 500 * channels samples. Each
// sample takes two bytes in the scratch file, even at a depth of 8.
inline void EncodePng(const std::vector<uint16_t>& samples, int depth, int channels, const std::filesystem::path& png,
                      const std::filesystem::path& scratch) {
    std::string bytes;
    for (uint16_t s : samples) {
        bytes += static_cast<char>(s & 0xFF);
        bytes += static_cast<char>(s >> 8);
    }
    WriteBytes(scratch, bytes);
    RunProcess(PYTHON_EXE,
               {PNG_TOOL, "encode", QString::fromStdString(scratch.string()), QString::fromStdString(png.string()),
                "500", "500", QString::number(depth), QString::number(channels)},
               scratch.parent_path());
}

} // namespace orvalis::editor::testing
