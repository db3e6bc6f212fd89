/*
 * Encodes and reads back a request naming one file: a magic word, the path's length in bytes, then
 * the path without a terminator. Both words are copied in the machine's own byte order, which
 * works because writer and reader run on the same machine. The reader checks each word before it
 * goes on to the next part.
 */
#include "viewer/world/meshimport/MeshRequest.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace orvalis::viewer {
namespace {

constexpr uint32_t kMagic = 0x3151524d; // "MRQ1"
// Checked before the path buffer is allocated, so a garbled length cannot ask for gigabytes; 65536
// itself still passes.
constexpr uint32_t kMaxPathBytes = 1 << 16;

bool ReadExactly(int fd, char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const auto count = ::read(fd, into + done, size - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool ReadWord(int fd, uint32_t& word) { return ReadExactly(fd, reinterpret_cast<char*>(&word), sizeof word); }

// The limit covers only the wait for the request to begin; the reads after it block until the
// bytes arrive or the writer closes its end.
bool WaitForInput(int fd, std::chrono::milliseconds idleLimit) {
    pollfd readable{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&readable, 1, static_cast<int>(idleLimit.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

std::string EncodeMeshRequest(const std::filesystem::path& file) {
    const std::string path = file.string();
    const auto length = static_cast<uint32_t>(path.size());
    std::string request(2 * sizeof(uint32_t), '\0');
    std::memcpy(request.data(), &kMagic, sizeof kMagic);
    std::memcpy(request.data() + sizeof kMagic, &length, sizeof length);
    return request + path;
}

std::optional<std::filesystem::path> ReadMeshRequest(int fd, std::chrono::milliseconds idleLimit) {
    uint32_t magic = 0, length = 0;
    if (!WaitForInput(fd, idleLimit) || !ReadWord(fd, magic) || magic != kMagic) return std::nullopt;
    if (!ReadWord(fd, length) || length == 0 || length > kMaxPathBytes) return std::nullopt;
    std::string path(length, '\0');
    if (!ReadExactly(fd, path.data(), length)) return std::nullopt;
    return std::filesystem::path(path);
}

} // namespace orvalis::viewer
