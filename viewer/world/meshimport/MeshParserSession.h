#pragma once
// The mesh files of one load parsed by one helper process: started (or taken warm from those started
// ahead) for the first file, asked for every later one, and started afresh for the next file after
// a crash, a hang or an answer that could not be trusted. Each file still costs at most itself.
#include <chrono>
#include <filesystem>
#include <optional>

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

    // What LoadMeshIsolated answers for `file`, through this session's helper.
    Result<MeshData> Parse(const std::filesystem::path& file,
                           std::chrono::milliseconds timeLimit = std::chrono::seconds(10));

  private:
    // One request and its answer; `endedUnasked` tells of a helper that ended cleanly before any
    // byte of an answer, as one does that has stopped waiting for requests.
    Result<MeshData> Ask(const std::string& request, ChildProcess::Clock::time_point deadline,
                         std::chrono::milliseconds timeLimit, bool& helperLeftUnasked);
    void LetHelperGo();

    std::optional<ChildProcess> helper_;
    bool helperAnswered_ = false;      // the helper has answered a request of this session
    std::filesystem::path executable_; // of the last helper taken
};

} // namespace orvalis::viewer
