#pragma once
// Whether a document holds changes made since it was last saved or opened, learnt from the
// document's own change notifications, so no writer has to remember a flag.
#include <cstdint>
#include <functional>

#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

class UnsavedChanges final {
  public:
    // `stateChanged` is called whenever `unsaved()` turns true or false.
    explicit UnsavedChanges(const LandscapeDocument& doc, std::function<void()> stateChanged = {});
    UnsavedChanges(const UnsavedChanges&) = delete;
    UnsavedChanges& operator=(const UnsavedChanges&) = delete;

    bool unsaved() const { return unsaved_; }
    // Counts every change heard of, so a copy taken at one count can be told from a later state.
    uint64_t generation() const { return generation_; }
    // The document now matches what was saved or opened.
    void markSaved();
    // The document holds work that is in no file (a recovered copy).
    void markUnsaved();

  private:
    void changed();
    void set(bool unsaved);

    std::function<void()> stateChanged_;
    bool unsaved_ = false;
    uint64_t generation_ = 0;
    NotifierConnection connection_;
};

} // namespace orvalis::editor
