/*
 * Builds the editor window and connects its menus and panels to the commands that work on the one
 * document the window owns. Long operations reach the window through its EditorHost methods: they
 * set the progress bar, caption and preview, and call processEvents() so that the window keeps
 * responding. The title is put together in one place from the caption, the package path and the
 * unsaved mark, and is refreshed when one of them changes. Panels and menus must both exist before
 * the first setMode(), which shows one side panel and ticks its menu entry.
 */
#include "editor/ui/EditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>

#include "editor/texture/TextureGenerator.h"
#include "editor/ui/ModifierPanel.h"
#include "editor/ui/ObjectPanel.h"
#include "editor/ui/PalettePanel.h"
#include "editor/ui/PreviewView.h"
#include "editor/ui/ProgressStrip.h"
#include "editor/ui/Prompts.h"
#include "editor/ui/ReadoutPanel.h"
#include "editor/ui/RecentFiles.h"
#include "editor/ui/RecoveryCopy.h"
#include "editor/view3d/View3D.h"

namespace orvalis::editor {

namespace {
const QString kCaption = QStringLiteral("Orvalis: Landscape Generator");
// At most about 66 pumps a second, since 1000 / 15 is 66.7.
constexpr int kPumpIntervalMs = 15;
// Both panels start at x 512 and end at 712, inside the client width of 716. The side panel covers
// rows 0 to 416, which leaves 15 free rows above the info panel at 432.
const QRect kSidePanel(512, 0, 201, 417);
const QRect kInfoPanel(512, 432, 201, 81);

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

// programFolder_ is declared before view3d_ and so is already filled when the view is constructed
// from it; the parameter itself has been moved from by then. The same declaration order destroys
// the view and the recovery copy before the document they refer to.
EditorWindow::EditorWindow(std::filesystem::path programFolder, const EditorSession& session, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      programFolder_(std::move(programFolder)), unsaved_(document_, [this] { refreshTitle(); }), caption_(kCaption),
      recent_(std::make_unique<RecentFiles>(session.settingsFile)),
      view3d_(std::make_unique<View3D>(document_, programFolder_)) {
    setObjectName("frmEditor");
    refreshTitle();
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildPanels(client);
    buildMenus();
    // The window takes its size from its contents, the fixed client area and the menu bar, and the
    // user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    setProgressWidth(0);
    objectPanel_->showMeshFolder(programFolder_ / "obj");
    // Needs the three panels and the mode actions, so it follows buildPanels() and buildMenus().
    setMode(EditMode::Height);
    renderHeightMap();
    // Comes after the first render, so nothing done while setting up counts as the user's unsaved
    // work.
    unsaved_.markSaved();
    // Created last. Until here recovery_ is null, and packageOpened() and offerRecovery() use it
    // without a check, so neither may run earlier.
    recovery_ = std::make_unique<RecoveryCopy>(session.recoveryFolder, session.recoveryInterval, document_, unsaved_);
}

// Defined here because the header only forward-declares the classes behind the unique_ptr members,
// and deleting them needs their full definitions.
EditorWindow::~EditorWindow() = default;

void EditorWindow::buildPanels(QWidget* client) {
    preview_ = new PreviewView(client);
    preview_->move(0, 0);
    progress_ = new ProgressStrip(client);
    progress_->move(0, 505);

    modifierPanel_ = new ModifierPanel(client);
    objectPanel_ = new ObjectPanel(document_, *this, client);
    palettePanel_ = new PalettePanel(programFolder_, client);
    // The three panels share one rectangle; setMode() decides which of them is visible. The casts
    // give the list a common element type.
    for (QWidget* panel : {static_cast<QWidget*>(modifierPanel_), static_cast<QWidget*>(objectPanel_),
                           static_cast<QWidget*>(palettePanel_)})
        panel->setGeometry(kSidePanel);
    readout_ = new ReadoutPanel(client);
    readout_->setGeometry(kInfoPanel);

    connect(modifierPanel_, &ModifierPanel::applyRequested, this, &EditorWindow::applyModifier);
    connect(objectPanel_, &ObjectPanel::refreshRequested, this, &EditorWindow::renderHeightMap);
    connect(preview_, &PreviewView::mouseMovedTo, this,
            [this](double x, double y) { readout_->showCellAt(document_, x, y); });
}

// An empty shortcut leaves the command reachable by menu only. The action is returned for callers
// that add to it, as the 3D View entry does with its tips.
QAction* EditorWindow::addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                                  void (EditorWindow::*command)()) {
    QAction* action = menu->addAction(caption);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, command);
    return action;
}

void EditorWindow::buildMenus() {
    buildFileMenu();
    QMenu* edit = menuBar()->addMenu("&Edit");
    addCommand(edit, "&Undo Last Deformation", QKeySequence("Ctrl+Z"), &EditorWindow::undoLastDeformation);
    buildLandscapeMenu();
    QMenu* objects = menuBar()->addMenu("&Objects");
    addCommand(objects, "&Add Random Spread", QKeySequence("Ctrl+A"), &EditorWindow::addRandomSpread);
}

void EditorWindow::buildFileMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    addCommand(file, "&New", QKeySequence("Ctrl+N"), &EditorWindow::newLandscape);
    addCommand(file, "&Open", QKeySequence("Ctrl+O"), &EditorWindow::openLandscape);
    addCommand(file, "&Save", QKeySequence("Ctrl+S"), &EditorWindow::saveLandscape);
    addCommand(file, "&Import Heightmap...", QKeySequence(), &EditorWindow::importHeights);
    addCommand(file, "&Export Heightmap...", QKeySequence(), &EditorWindow::exportHeights);
    addCommand(file, "Export &Mesh...", QKeySequence(), &EditorWindow::exportMesh);
    recentMenu_ = file->addMenu("&Recent");
    // Refilled at each opening, so that entries whose files have come or gone since are enabled or
    // greyed correctly.
    connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
    fillRecentMenu();
    file->addSeparator();
    addCommand(file, "&Quit", QKeySequence("Ctrl+Q"), &EditorWindow::quit);
}

void EditorWindow::buildLandscapeMenu() {
    QMenu* landscape = menuBar()->addMenu("&Landscape");
    QMenu* modes = landscape->addMenu("&Mode");
    const struct {
        const char* caption;
        const char* key;
        EditMode mode;
    } entries[] = {{"&Object Edit", "F1", EditMode::Object},
                   {"&Texture Edit", "F2", EditMode::Texture},
                   {"&Height Edit", "F3", EditMode::Height}};
    for (const auto& entry : entries) {
        QAction* action = modes->addAction(entry.caption);
        action->setShortcut(QKeySequence(entry.key));
        // Not an exclusive group: that would draw radio dots instead of check marks.
        action->setCheckable(true);
        // Copied out of the table because the lambda outlives this function's local entries.
        const EditMode mode = entry.mode;
        connect(action, &QAction::triggered, this, [this, mode] { setMode(mode); });
        // The enum value is the index: Object 0, Texture 1, Height 2. setMode() counts on the same
        // numbering.
        modeActions_[static_cast<int>(mode)] = action;
    }
    addCommand(landscape, "World Settings", QKeySequence("Ctrl+W"), &EditorWindow::showWorldSettings);
    landscape->addSeparator();
    addCommand(landscape, "&Render Height Map", QKeySequence("Ctrl+R"), &EditorWindow::renderHeightMap);
    addCommand(landscape, "Render &Texture Map", QKeySequence("Ctrl+T"), &EditorWindow::renderTextureMap);
    addCommand(landscape, "&Erode...", QKeySequence("Ctrl+E"), &EditorWindow::erode);
    QAction* view = addCommand(landscape, "3D &View", QKeySequence("F5"), &EditorWindow::show3DView);
    view->setToolTip(QString::fromUtf8(kViewControls));
    view->setStatusTip(QString::fromUtf8(kViewControls));
    // Menus do not show the tool tips of their actions unless told to.
    landscape->setToolTipsVisible(true);
}

const QImage& EditorWindow::previewImage() const { return preview_->backingImage(); }

void EditorWindow::setProgressWidth(float pixels) { progress_->setPixelWidth(pixels); }

// The first call pumps at once, as the clock has not been started. After that a call 10 ms after
// the last pump returns immediately and one at 15 ms pumps. Events handled here can start other
// commands, which is why long operations are guarded by busy_.
void EditorWindow::processEvents() {
    // Long loops call this per column or iteration; pumping every call would cost more than the work.
    if (pumpClock_.isValid() && pumpClock_.elapsed() < kPumpIntervalMs) return;
    // The qualifier matters: without it the call would mean this method again.
    QCoreApplication::processEvents();
    // Restarted after the events are handled, so the time they took is not counted towards the
    // next interval.
    pumpClock_.start();
}

void EditorWindow::setCaption(const std::string& caption) {
    caption_ = QString::fromStdString(caption);
    refreshTitle();
}

// With a package file named "coast" and unsaved changes the title is "*coast - " followed by the
// caption. A new landscape shows the caption without a name.
void EditorWindow::refreshTitle() {
    QString title = caption_;
    if (!packagePath_.empty()) title = QString::fromStdString(packagePath_.filename().string()) + " - " + title;
    setWindowTitle(unsaved_.unsaved() ? "*" + title : title);
}

void EditorWindow::showMessage(const std::string& text, const std::string& title, MessageIcon icon) {
    ShowNotice(this, QString::fromStdString(text), QString::fromStdString(title), BoxIcon(icon));
}

void EditorWindow::setObjectListLines(const std::vector<std::string>& lines) { objectPanel_->setObjectLines(lines); }

void EditorWindow::presentPreview(const PreviewImage& image) { preview_->present(image); }

void EditorWindow::show3DView() {
    // The view's frame will be like the editor's.
    const QRect outer = frameGeometry(), inner = geometry();
    // The preview is a picture, no control: on a small screen the view may cover it.
    const QRect preview(preview_->mapToGlobal(QPoint(0, 0)), preview_->size());
    // The margins are the thickness of the frame on each side. With the outer corner at 100, 100
    // and the inner one at 108, 131 the left margin is 8 and the top margin 31. All rectangles are
    // in screen coordinates, hence the mapping of the preview.
    view3d_->open(outer,
                  QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom()),
                  preview);
}

// A close during a running operation only asks it to stop; the window stays open and has to be
// closed again afterwards.
void EditorWindow::closeEvent(QCloseEvent* event) {
    if (busy_) { // the running operation is stopped first; its loop would outlive the window
        requestCancel();
        event->ignore();
        return;
    }
    // When closeConfirmed_ is set the question has been answered already and is not put twice.
    if (!closeConfirmed_ && !settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    // Only now is the close certain. Closing the view earlier would lose it even when the user
    // cancels.
    view3d_->close();
    QMainWindow::closeEvent(event);
}

// Sets all the check marks itself, because the actions are not grouped: choosing the current mode
// again unticks its entry, and this ticks it once more. setChecked() does not emit triggered, so
// the call does not come back here.
void EditorWindow::setMode(EditMode mode) {
    mode_ = mode;
    for (int m = 0; m < 3; ++m) modeActions_[m]->setChecked(m == static_cast<int>(mode));
    objectPanel_->setVisible(mode == EditMode::Object);
    palettePanel_->setVisible(mode == EditMode::Texture);
    modifierPanel_->setVisible(mode == EditMode::Height);
}

QString EditorWindow::landscapeFolder() const { return QString::fromStdString(programFolder_.string()); }

} // namespace orvalis::editor
