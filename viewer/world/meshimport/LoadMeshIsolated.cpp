#include <sys/wait.h>

#include <string.h>

#include <system_error>

#include "viewer/world/meshimport/ChildProcess.h"
#include "viewer/world/meshimport/MeshAnswer.h"
#include "viewer/world/meshimport/MeshData.h"
#include "viewer/world/meshimport/MeshParserPath.h"
#include "viewer/world/meshimport/MeshParserStandby.h"
#include "viewer/world/meshimport/MeshRequest.h"

namespace orvalis::viewer {
namespace {

Error ParserFailure(const std::string& what) {
    return MakeError(ErrorNumber::InvalidFileFormat, "The mesh parser " + what);
}

std::string SignalText(int signal) {
    const char* description = ::sigdescr_np(signal);
    return "signal " + std::to_string(signal) + (description ? std::string(", ") + description : "");
}

// Without a sound answer, how the parser ended is the error to report.
Result<void> CheckEnd(const ChildOutcome& outcome, std::chrono::milliseconds timeLimit) {
    using End = ChildOutcome::End;
    if (outcome.end == End::TimedOut)
        return ParserFailure("did not finish within " + std::to_string(timeLimit.count()) + " ms");
    if (outcome.end == End::OutputTooLong) return ParserFailure("answered with too much data");
    if (!outcome.waitStatus) return ParserFailure("ended without an exit status");
    const int status = *outcome.waitStatus;
    if (WIFSIGNALED(status)) return ParserFailure("crashed (" + SignalText(WTERMSIG(status)) + ")");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ParserFailure("failed with exit code " + std::to_string(WEXITSTATUS(status)));
    return {};
}

} // namespace

Result<MeshData> LoadMeshIsolated(const std::filesystem::path& file, std::chrono::milliseconds timeLimit) {
    const auto deadline = ChildProcess::Clock::now() + timeLimit;
    const auto executable = MeshParserPath();
    auto parser = TakeMeshParser(executable);
    if (!parser) return parser.error();
    // The parser may have been started before the caller changed its working folder.
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(file, ignored);
    parser->SendInput(EncodeMeshRequest(absolute.empty() ? file : absolute));
    PrepareNextMeshParser(executable);
    auto outcome = parser->Collect(deadline, kMaxMeshAnswerBytes);
    // The parser writes its answer only once the importer is done with the file, and closes it before
    // exiting: an answer that decodes whole and passes the checks is sound whatever happens after, so
    // the parser's teardown is left to a background reaper instead of being waited for.
    if (outcome.end == ChildOutcome::End::Finished) {
        auto mesh = DecodeMeshAnswer(outcome.output);
        if (mesh && ValidateMeshData(*mesh)) {
            parser->ReapInBackground();
            return mesh;
        }
    }
    parser->WaitForEnd(deadline, outcome);
    if (auto ended = CheckEnd(outcome, timeLimit); !ended) return ended.error();
    auto mesh = DecodeMeshAnswer(outcome.output);
    if (!mesh) return mesh;
    if (auto valid = ValidateMeshData(*mesh); !valid) return valid.error();
    return mesh;
}

} // namespace orvalis::viewer
