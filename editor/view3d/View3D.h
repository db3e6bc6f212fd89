#pragma once
// The editor's side of the 3D view: opens the "3D View" window on demand, follows the document
// while the window is open and hands it rebuilt worlds. The document is only ever read, on the
// window thread, into a snapshot; with the window closed nothing here does any work.
#include <QBasicTimer>
#include <QObject>
#include <QRect>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

class View3DWindow;
class ViewRebuilder;
struct DocumentSnapshot;

class View3D final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPollIntervalMs = 250;

    View3D(const LandscapeDocument& document, std::filesystem::path programFolder, QObject* parent = nullptr);
    ~View3D() override;

    // Opens the window (or raises it) and builds the current state; a new window is placed just
    // right of `beside` when that is given.
    void open(const QRect& beside = {});
    bool isOpen() const { return window_ != nullptr; }
    // Closes the window and drops its engine; nothing happens when it is not open.
    void close();
    View3DWindow* window() const { return window_.get(); }

    // The preview was redrawn: heights, objects and settings are taken again.
    void documentRedrawn();
    // A texture map was rendered into tex/FOLDER.
    void texturesRendered(const std::string& folder);
    // The document was opened from or saved as `package`: the viewer takes its tiles from the
    // folder of the package's name, so the view does too.
    void landscapeNamed(const std::filesystem::path& package);
    // True when no rebuild runs or waits.
    bool idle() const;

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    void rebuild(bool decodeTiles);

    const LandscapeDocument& document_;
    std::filesystem::path programFolder_;
    std::string textureFolder_;
    std::unique_ptr<DocumentSnapshot> snapshot_;
    std::unique_ptr<View3DWindow> window_;
    std::unique_ptr<ViewRebuilder> rebuilder_;
    QBasicTimer pollTimer_;
};

} // namespace orvalis::editor
