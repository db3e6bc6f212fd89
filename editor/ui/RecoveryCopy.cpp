#include "editor/ui/RecoveryCopy.h"

#include <system_error>

#include "editor/view3d/DocumentSnapshot.h"
#include "shared/Package.h"

namespace orvalis::editor {

RecoveryCopy::RecoveryCopy(std::filesystem::path folder, std::chrono::milliseconds interval,
                           const LandscapeDocument& doc, const UnsavedChanges& unsaved)
    : folder_(std::move(folder)), doc_(doc), unsaved_(unsaved) {
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    auto lock = std::make_unique<QLockFile>(QString::fromStdString((folder_ / "recovery.lock").string()));
    // A lock whose editor is gone is taken over at once.
    if (!lock->tryLock(0)) return;
    lock_ = std::move(lock);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &RecoveryCopy::writeIfDue);
    timer_.start();
}

RecoveryCopy::~RecoveryCopy() {
    if (!active()) return;
    discard();
}

bool RecoveryCopy::hasCopy() const {
    std::error_code error;
    return active() && std::filesystem::is_regular_file(file(), error);
}

void RecoveryCopy::discard() {
    if (!active()) return;
    waitForWrite();
    writtenGeneration_ = unsaved_.generation();
    std::error_code error;
    std::filesystem::remove(file(), error);
}

void RecoveryCopy::waitForWrite() {
    if (writing_.valid()) writing_.get();
}

void RecoveryCopy::writeIfDue() {
    if (!unsaved_.unsaved() || unsaved_.generation() == writtenGeneration_) return;
    if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    waitForWrite();
    writtenGeneration_ = unsaved_.generation();
    // The copy is taken here, on the window thread; encoding and writing it go on beside the window.
    writing_ = std::async(std::launch::async, [snapshot = TakeSnapshot(doc_), target = file()]() mutable {
        const auto members = EncodeSnapshotMembers(std::move(snapshot));
        // A copy that cannot be written is no worse than none; the next change tries again.
        if (members) (void)WritePackageFile(target, members->heightMap, members->settings, members->objectList);
    });
}

} // namespace orvalis::editor
