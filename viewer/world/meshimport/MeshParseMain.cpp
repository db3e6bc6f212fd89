// orvalis-meshparse [FILE]: parses the mesh file named on the command line, or each file named by a
// request on standard input until the requests end, and writes each answer (mesh or error, framed)
// to standard output. Runs as a child of the viewer, one for the meshes of a load, so that a crash
// or hang in the importer costs only this process and the mesh it was parsing.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/world/meshimport/ImporterWarmUp.h"
#include "viewer/world/meshimport/MeshAnswer.h"
#include "viewer/world/meshimport/MeshData.h"
#include "viewer/world/meshimport/MeshRequest.h"
#include "viewer/world/meshimport/ParseMeshThen.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVALIS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALIS_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ORVALIS_ADDRESS_SANITIZER
// The sanitizer reserves far more address space than the limit below allows; bound the resident
// memory its own way instead.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=512"; }
#endif

namespace {

// A damaged count makes the importer reserve and fill gigabytes, which would starve the user's machine
// long before the time limit; past this limit it gets an allocation failure instead.
constexpr rlim_t kAddressSpaceLimit = rlim_t{1} << 30;

void LimitResources() {
    // A crash on a bad file is expected now and then; it leaves no core file in the user's folders.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#ifndef ORVALIS_ADDRESS_SANITIZER
    const rlimit addressSpace{kAddressSpaceLimit, kAddressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &addressSpace);
#endif
}

// Parsers are started ahead of need: fault in the heap a typical mesh needs while waiting for the
// request, and keep large blocks in it, so the parse does not pay for fresh pages.
constexpr std::size_t kWarmHeapBytes = std::size_t{8} << 20;

void WarmUpHeap() {
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    void* block = std::malloc(kWarmHeapBytes);
    if (!block) return;
    std::memset(block, 1, kWarmHeapBytes);
    asm volatile("" : : "r"(block) : "memory"); // the writes must happen
    std::free(block);
}

// The whole framed answer in one gathered write where the pipe takes it, so the viewer wakes once.
bool WriteAll(int fd, std::vector<std::string_view> pieces) {
    std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });
    std::size_t next = 0;
    while (next < pieces.size()) {
        std::vector<iovec> parts;
        for (std::size_t i = next; i < pieces.size(); ++i)
            parts.push_back({const_cast<char*>(pieces[i].data()), pieces[i].size()});
        const auto done = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        auto left = static_cast<std::size_t>(done);
        while (next < pieces.size() && left >= pieces[next].size()) left -= pieces[next++].size();
        if (next < pieces.size()) pieces[next].remove_prefix(left);
    }
    return true;
}

// Written straight from the parsed mesh, before the importer's scene is freed.
bool Answer(int answerFd, const std::string& file) {
    bool written = false;
    orvalis::viewer::ParseMeshThen(file, [&](const orvalis::Result<orvalis::viewer::MeshData>& parsed) {
        std::string scratch;
        written = WriteAll(answerFd, orvalis::viewer::FramedMeshAnswerPieces(parsed, scratch));
    });
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) return 2;
    LimitResources();
    // Keep the answer's descriptor to ourselves: anything the importer prints goes to standard error.
    const int answerFd = ::dup(STDOUT_FILENO);
    if (answerFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 3;
    if (argc == 2) ::_exit(Answer(answerFd, argv[1]) ? 0 : 4);
    WarmUpHeap();
    orvalis::viewer::WarmUpMeshImporter();
    // Requests end when the viewer closes them (or goes); a parser left waiting ends by itself.
    while (const auto file = orvalis::viewer::ReadMeshRequest(STDIN_FILENO, orvalis::viewer::kParserIdleLimit))
        if (!Answer(answerFd, file->string())) ::_exit(4);
    // Skipping the importer's teardown keeps the end short; nothing after the last answer matters.
    ::_exit(0);
}
