#include "editor/document/UnsavedChanges.h"

namespace orvalis::editor {

UnsavedChanges::UnsavedChanges(const LandscapeDocument& doc, std::function<void()> stateChanged)
    : stateChanged_(std::move(stateChanged)) {
    // What a package holds: the texture folder is not saved in it, so naming one changes nothing.
    connection_ += doc.heightsDidChangeNotifier.connect([this](const GridRegion&) { changed(); });
    connection_ += doc.objectsDidChangeNotifier.connect([this] { changed(); });
    connection_ += doc.settingsDidChangeNotifier.connect([this] { changed(); });
}

void UnsavedChanges::markSaved() { set(false); }

void UnsavedChanges::markUnsaved() {
    ++generation_;
    set(true);
}

void UnsavedChanges::changed() {
    ++generation_;
    set(true);
}

void UnsavedChanges::set(bool unsaved) {
    if (unsaved_ == unsaved) return;
    unsaved_ = unsaved;
    if (stateChanged_) stateChanged_();
}

} // namespace orvalis::editor
