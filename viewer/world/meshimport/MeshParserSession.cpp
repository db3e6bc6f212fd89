#include "viewer/world/meshimport/MeshParserSession.h"

#include <sys/wait.h>

#include <string.h>

#include <string>
#include <system_error>

#include "viewer/world/meshimport/MeshAnswer.h"
#include "viewer/world/meshimport/MeshParserPath.h"
#include "viewer/world/meshimport/MeshParserStandby.h"
#include "viewer/world/meshimport/MeshRequest.h"

namespace orvalis::viewer {
namespace {

using Clock = ChildProcess::Clock;

Error ParserFailure(const std::string& what) {
    return MakeError(ErrorNumber::InvalidFileFormat, "The mesh parser " + what);
}

Error TimedOut(std::chrono::milliseconds timeLimit) {
    return ParserFailure("did not finish within " + std::to_string(timeLimit.count()) + " ms");
}

std::string SignalText(int signal) {
    const char* description = ::sigdescr_np(signal);
    return "signal " + std::to_string(signal) + (description ? std::string(", ") + description : "");
}

// How a helper that closed its output before a whole answer ended, when that is the error to report.
std::optional<Error> EndFailure(const std::optional<int>& status) {
    if (!status) return ParserFailure("ended without an exit status");
    if (WIFSIGNALED(*status)) return ParserFailure("crashed (" + SignalText(WTERMSIG(*status)) + ")");
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return ParserFailure("failed with exit code " + std::to_string(WEXITSTATUS(*status)));
    return std::nullopt;
}

// The helper may have been started before the caller changed its working folder.
std::string RequestFor(const std::filesystem::path& file) {
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(file, ignored);
    return EncodeMeshRequest(absolute.empty() ? file : absolute);
}

} // namespace

MeshParserSession::~MeshParserSession() {
    LetHelperGo();
    // The next load's helper starts once this load's files are parsed, not in the middle of them.
    if (!executable_.empty()) PrepareNextMeshParser(executable_);
}

void MeshParserSession::DropHelper() {
    helper_.reset();
    asked_.clear();
}

void MeshParserSession::LetHelperGo() {
    if (!helper_) return;
    if (!asked_.empty()) return DropHelper();
    helper_->CloseInput();
    helper_->ReapInBackground();
    helper_.reset();
}

void MeshParserSession::DropHelperUnlessFor(const std::filesystem::path& executable) {
    if (!helper_) return;
    // A helper that has ended may still hold answers asked ahead in its output.
    if (helper_->executable() != executable || (asked_.empty() && helper_->HasEnded())) LetHelperGo();
}

Result<void> MeshParserSession::TakeHelper(const std::filesystem::path& executable) {
    if (helper_) return {};
    auto taken = TakeMeshParser(executable);
    if (!taken) return taken.error();
    helper_.emplace(std::move(*taken));
    helperAnswered_ = false;
    executable_ = executable;
    return {};
}

void MeshParserSession::Expect(const std::vector<std::filesystem::path>& files) {
    const auto executable = MeshParserPath();
    DropHelperUnlessFor(executable);
    if (files.empty() || !TakeHelper(executable)) return;
    for (const auto& file : files) {
        std::string request = RequestFor(file);
        if (!helper_->Send(request)) break; // the rest are asked when they are parsed
        asked_.push_back(std::move(request));
    }
}

Result<MeshData> MeshParserSession::Parse(const std::filesystem::path& file, std::chrono::milliseconds timeLimit) {
    const auto deadline = Clock::now() + timeLimit;
    const auto executable = MeshParserPath();
    DropHelperUnlessFor(executable);
    const std::string request = RequestFor(file);
    // A helper that has answered before may have ended on its own just before this request (it
    // waits for requests only so long): then the file is asked of a fresh one, once.
    bool retried = false;
    if (!asked_.empty()) {
        if (asked_.front() != request) {
            DropHelper();
        } else {
            asked_.pop_front();
            const bool reused = helperAnswered_;
            bool endedUnasked = false;
            auto answer = ReadAnswer(deadline, timeLimit, endedUnasked);
            if (!(endedUnasked && reused)) return answer;
            retried = true;
        }
    }
    for (;;) {
        if (auto taken = TakeHelper(executable); !taken) return taken.error();
        const bool reused = helperAnswered_;
        bool endedUnasked = false;
        helper_->Send(request); // a helper that is gone shows it by closing its output
        auto answer = ReadAnswer(deadline, timeLimit, endedUnasked);
        if (!(endedUnasked && reused && !retried)) return answer;
        retried = true;
    }
}

Result<MeshData> MeshParserSession::ReadAnswer(Clock::time_point deadline, std::chrono::milliseconds timeLimit,
                                               bool& endedUnasked) {
    ChildProcess& helper = *helper_;
    std::string header;
    std::string& answer = answerBytes_;
    answer.clear(); // its room is kept: a later answer needs no fresh pages
    ReadEnd end = helper.Read(header, kMeshAnswerHeaderBytes, deadline);
    if (end == ReadEnd::Complete) {
        const auto length = DecodeMeshAnswerHeader(header);
        if (!length) {
            DropHelper();
            return length.error();
        }
        if (*length > kMaxMeshAnswerBytes) {
            DropHelper();
            return ParserFailure("answered with too much data");
        }
        end = helper.Read(answer, static_cast<std::size_t>(*length), deadline);
    }
    if (end == ReadEnd::Complete) {
        // Only a helper whose answer is a sound mesh is asked again; after anything else the next
        // file gets a fresh one.
        auto mesh = DecodeMeshAnswer(answer);
        Result<void> valid = mesh ? ValidateMeshData(*mesh) : Result<void>(mesh.error());
        if (valid) {
            helperAnswered_ = true;
            return mesh;
        }
        DropHelper();
        return valid.error();
    }
    if (end == ReadEnd::TimedOut) {
        DropHelper();
        return TimedOut(timeLimit);
    }
    // The output closed before a whole answer: how the helper ended says why.
    const bool endedInTime = helper.WaitForExit(deadline);
    const std::optional<int> status = helper.exitStatus();
    DropHelper();
    if (!endedInTime) return TimedOut(timeLimit);
    if (auto failure = EndFailure(status)) return *failure;
    endedUnasked = header.empty();
    if (header.size() < kMeshAnswerHeaderBytes) return DecodeMeshAnswer("");
    return DecodeMeshAnswer(answer);
}

} // namespace orvalis::viewer
