#pragma once
// What long editor operations need from whoever drives them: the progress bar, a chance for the
// window to breathe, the caption, message boxes, the object list and the preview. The window
// implements it with widgets, the batch mode with a terminal, tests with a recorder.
#include <string>
#include <vector>

namespace orvalis::editor {

class PreviewImage;

enum class MessageIcon { None, Critical, Information };

class EditorHost {
  public:
    virtual ~EditorHost() = default;

    // Width in pixels (0..500) of the progress bar under the preview.
    virtual void setProgressWidth(float pixels) { (void)pixels; }
    // Lets the window system process pending events; may be rate-limited by the implementation.
    virtual void processEvents() {}
    virtual void setCaption(const std::string& caption) { (void)caption; }
    // An OK box with the given title.
    virtual void showMessage(const std::string& text, const std::string& title, MessageIcon icon) {
        (void)text, (void)title, (void)icon;
    }
    // The lines of the object list box, replacing what it showed.
    virtual void setObjectListLines(const std::vector<std::string>& lines) { (void)lines; }
    // A freshly rendered preview, to be shown at once.
    virtual void presentPreview(const PreviewImage& image) { (void)image; }
    // Whether the user asked to stop the long operation that is running (asked after processEvents).
    virtual bool cancelRequested() { return false; }
};

// A host that ignores everything; for tests and for callers that need no feedback.
class NullEditorHost final : public EditorHost {};

} // namespace orvalis::editor
