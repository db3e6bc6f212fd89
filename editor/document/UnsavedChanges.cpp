#include "editor/document/UnsavedChanges.h"

namespace orvalis::editor {

UnsavedChanges::UnsavedChanges(const LandscapeDocument& doc, std::function<void()> stateChanged)
    : doc_(doc), stateChanged_(std::move(stateChanged)) {
    doc_.addObserver(*this);
}

UnsavedChanges::~UnsavedChanges() { doc_.removeObserver(*this); }

void UnsavedChanges::markSaved() { set(false); }

void UnsavedChanges::markUnsaved() {
    ++generation_;
    set(true);
}

void UnsavedChanges::documentChanged(DocumentChanges changes) {
    if (changes.empty()) return;
    ++generation_;
    set(true);
}

void UnsavedChanges::set(bool unsaved) {
    if (unsaved_ == unsaved) return;
    unsaved_ = unsaved;
    if (stateChanged_) stateChanged_();
}

} // namespace orvalis::editor
