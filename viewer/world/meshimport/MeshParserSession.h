#pragma once
// The mesh files of one load parsed by one helper process: started (or taken warm from those started
// ahead) for the first file, asked for every later one, and started afresh for the next file after
// a crash, a hang or an answer that could not be trusted. Each file still costs at most itself.
// Files the load will ask for may be named ahead: the helper parses them one after another while
// the caller works on the answers before.
#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "viewer/world/meshimport/ChildProcess.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {

class MeshParserSession {
  public:
    MeshParserSession() = default;
    MeshParserSession(const MeshParserSession&) = delete;
    MeshParserSession& operator=(const MeshParserSession&) = delete;
    // The helper's requests end; it ends by itself and is reaped in the background.
    ~MeshParserSession();

    // The files the next Parse calls will ask for, in their order: they are sent to the helper now.
    // A Parse for another file than the next of them drops the helper and what it was asked.
    void Expect(const std::vector<std::filesystem::path>& files);

    // What LoadMeshIsolated answers for `file`, through this session's helper.
    Result<MeshData> Parse(const std::filesystem::path& file,
                           std::chrono::milliseconds timeLimit = std::chrono::seconds(10));

  private:
    Result<void> TakeHelper(const std::filesystem::path& executable);
    // The next answer; `endedUnasked` tells of a helper that ended cleanly before any byte of an
    // answer, as one does that has stopped waiting for requests.
    Result<MeshData> ReadAnswer(ChildProcess::Clock::time_point deadline, std::chrono::milliseconds timeLimit,
                                bool& endedUnasked);
    void DropHelperUnlessFor(const std::filesystem::path& executable);
    void DropHelper(); // killed: it may be busy with files no one will read
    void LetHelperGo();

    std::optional<ChildProcess> helper_;
    bool helperAnswered_ = false;      // the helper has answered a request of this session
    std::filesystem::path executable_; // of the last helper taken
    std::deque<std::string> asked_;    // requests sent ahead whose answers have not been read
    std::string answerBytes_;          // the answer being read, its buffer reused for the next
};

} // namespace orvalis::viewer
