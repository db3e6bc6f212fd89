// Putting a finished package on disk through the atomic writer, with the faults tests inject.
#include <atomic>

#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/FileName.h"
#include "shared/Package.h"
#include "shared/PackageWriteFault.h"

namespace orvalis {

namespace {

// Holds the chosen step until SetPackageWriteFault stores another; a write does not reset it.
// Atomic, so one thread may set it while another saves.
std::atomic<PackageWriteStep> g_fault{PackageWriteStep::None};

// A step without a counterpart in the atomic writer, None included, injects no fault.
AtomicWriteStep AtomicStep(PackageWriteStep step) {
    switch (step) {
    case PackageWriteStep::CreateTemporary:
        return AtomicWriteStep::CreateTemporary;
    case PackageWriteStep::WriteTemporary:
        return AtomicWriteStep::WriteTemporary;
    case PackageWriteStep::FlushTemporary:
        return AtomicWriteStep::FlushTemporary;
    case PackageWriteStep::Replace:
        return AtomicWriteStep::Replace;
    default:
        return AtomicWriteStep::None;
    }
}

// Both WritePackageFile overloads end here, so flushing and the injected fault apply to each
// alike. The fault is read anew at every write.
Result<void> PutOnDisk(const std::filesystem::path& path, std::string_view archive) {
    return WriteFileAtomically(path, archive,
                               AtomicWriteOptions{.sync = true, .failAt = AtomicStep(PackageWriteFault())});
}

} // namespace

void SetPackageWriteFault(PackageWriteStep step) { g_fault.store(step); }
PackageWriteStep PackageWriteFault() { return g_fault.load(); }

std::string PackageTemporaryStem(std::string_view packageFileName) { return AtomicTemporaryStem(packageFileName); }

void SweepStalePackageTemporaries(const std::filesystem::path& path) { SweepStaleTemporaries(path); }

Result<void> WritePackageFile(const std::filesystem::path& path, std::string_view heightMap, std::string_view settings,
                              std::string_view objectList) {
    // Checked before the archive is built, so a refused path costs no compression and its error
    // goes back unchanged. The members are then named after the path as given, even where that
    // path is a link.
    if (auto kind = CheckFileToWrite(path); !kind) return kind;
    auto archive = BuildPackageArchive(heightMap, settings, objectList, GetFileName(path.string()));
    if (!archive) return archive.error();
    return PutOnDisk(path, *archive);
}

// Follows the same order as the overload above, but leaves encoding the three members to
// BuildPackageArchive.
Result<void> WritePackageFile(const std::filesystem::path& path, const LandscapePackage& package) {
    if (auto kind = CheckFileToWrite(path); !kind) return kind;
    auto archive = BuildPackageArchive(package, GetFileName(path.string()));
    if (!archive) return archive.error();
    return PutOnDisk(path, *archive);
}

} // namespace orvalis
