#pragma once
// A copy of unsaved work in the user's data folder, so a crash or a kill costs at most the last
// few minutes: while the document has unsaved changes, a package of it is written there in the
// background (at most once per interval, atomically), and it goes after a save or a clean exit.
// The folder is locked while an editor uses it: a second editor keeps no copy and offers none.
#include <QLockFile>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include "editor/document/LandscapeDocument.h"
#include "editor/document/UnsavedChanges.h"

namespace orvalis::editor {

class RecoveryCopy final : public QObject {
  public:
    // `folder` empty: nothing is kept.
    RecoveryCopy(std::filesystem::path folder, std::chrono::milliseconds interval, const LandscapeDocument& doc,
                 const UnsavedChanges& unsaved);
    // A clean exit: a write under way is waited for, then the copy and the lock go.
    ~RecoveryCopy() override;

    bool active() const { return lock_ != nullptr; }
    std::filesystem::path file() const { return folder_ / "recovery.lnd"; }
    // A copy is there (left by an editor that did not end cleanly, until it is offered).
    bool hasCopy() const;
    // The document was saved or the copy turned down: the copy goes.
    void discard();

  private:
    void writeIfDue();
    void waitForWrite();

    std::filesystem::path folder_;
    const LandscapeDocument& doc_;
    const UnsavedChanges& unsaved_;
    std::unique_ptr<QLockFile> lock_;
    QTimer timer_;
    std::future<void> writing_;
    uint64_t writtenGeneration_ = 0;
};

} // namespace orvalis::editor
