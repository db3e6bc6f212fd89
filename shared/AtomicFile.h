#pragma once
// The one way files are replaced: the new content goes into a private temporary file beside the
// target, is flushed and synced, and is renamed over the target in one step, then the folder is
// synced. Until the rename the old file is untouched; after a failure the temporary file is
// removed, and one a killed write left is swept by the next write of the same target.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "shared/Result.h"

namespace orvalis {

// The step at which a write is made to fail, for tests (permissions cannot do it: they do not stop
// root, and the test machines run as root).
enum class AtomicWriteStep { None, CreateTemporary, WriteTemporary, FlushTemporary, Replace };

struct AtomicWriteOptions {
    // Whether the content and the rename are synced to the disk before the write returns. Files
    // made again cheaply and in hundreds (texture tiles) may skip it.
    bool sync = true;
    // Whether stale temporaries of the target are swept first. A caller writing many files into
    // one folder sweeps that folder once itself (SweepStaleTemporariesIn) and skips it per file.
    bool sweep = true;
    AtomicWriteStep failAt = AtomicWriteStep::None;
};

// Writes `bytes` as the whole content of the file at `path`. A link is followed to its final target,
// which is replaced and the link kept. A folder, device, FIFO or socket there (or a link to one) is
// refused and left alone, as is a file marked read-only or not writable by this user. Errors name
// `path` and the system's reason ("Disk full: PATH (No space left on device)").
Result<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const AtomicWriteOptions& options = {});
// The same for content in pieces, written one after the other (never held together in memory).
Result<void> WriteFileAtomically(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                                 const AtomicWriteOptions& options = {});

// The start of the temporary names of a target named `fileName`: ".PREFIX.HASH", followed by eight
// hex digits and ".tmp"; short whatever the target's name.
std::string AtomicTemporaryStem(std::string_view fileName);

// Removes temporary files of the target at `path` that no running write holds.
void SweepStaleTemporaries(const std::filesystem::path& path);
// The same for many targets in one folder, in one pass over it.
void SweepStaleTemporaries(const std::filesystem::path& folder, std::span<const std::string> fileNames);

} // namespace orvalis
