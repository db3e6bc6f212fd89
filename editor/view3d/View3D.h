#pragma once
// The editor's side of the 3D view: opens the "3D View" window on demand, follows the document
// while the window is open and hands it rebuilt worlds. It listens to the document's notifiers:
// what a change touched (heights, objects, settings, the texture folder's tiles) is noted, and once the changes have
// paused for a moment the touched parts are copied, on the window thread, into a snapshot that the rebuild works on.
// With the window closed nothing here does any work.
#include <QBasicTimer>
#include <QMargins>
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

// The view's keys and mouse, for the menu item's tooltip and status tip.
inline constexpr char kViewControls[] =
    "Drag: orbit · Middle or right drag: pan · Wheel: zoom · Home: whole landscape · T: top view · "
    "R: reset view · Arrows, Space, Ctrl: move as in the viewer · Esc: close";

class View3D final : public QObject {
    Q_OBJECT
  public:
    // Changes heard of this close together are taken in one rebuild.
    static constexpr int kSettleMs = 50;

    View3D(const LandscapeDocument& document, std::filesystem::path programFolder, QObject* parent = nullptr);
    ~View3D() override;

    // Opens the window (or raises it) and builds the current state; a new window is placed beside
    // `beside` (the editor's frame) where the screen has room, and wholly on the screen.
    // `frame` is what the window system adds around a window's client, as far as it is known.
    // With no room beside the editor, it opens over `spare` (the editor's preview) where that fits.
    void open(const QRect& beside = {}, const QMargins& frame = {}, const QRect& spare = {});
    bool isOpen() const { return window_ != nullptr; }
    // Closes the window and drops its engine; nothing happens when it is not open.
    void close();
    View3DWindow* window() const { return window_.get(); }

    // True when no change waits to be taken and no rebuild runs or waits.
    bool idle() const;
    // Rebuilds asked for since the window opened.
    uint64_t requestedBuilds() const;

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Waiting {
        bool heights = false;
        bool objectsOrSettings = false;
        bool tiles = false; // the texture folder's tiles are to be read again
    };
    // Asks for a rebuild once the changes have settled.
    void schedule(Waiting changes);
    void takeWaitingChanges();
    void rebuild(bool decodeTiles);

    const LandscapeDocument& document_;
    std::filesystem::path programFolder_;
    std::unique_ptr<DocumentSnapshot> snapshot_;
    std::unique_ptr<View3DWindow> window_;
    std::unique_ptr<ViewRebuilder> rebuilder_;
    Waiting waiting_; // heard of, not yet taken into the snapshot
    QBasicTimer settleTimer_;
    NotifierConnection documentConnection_;
};

} // namespace orvalis::editor
