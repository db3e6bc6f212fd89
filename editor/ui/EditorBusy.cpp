// The busy state of the editor window: while an operation that can be cancelled runs, every
// command and panel that could change the document is unavailable (an edit made meanwhile would
// be overwritten when the operation writes its result back); Escape or "Cancel" stop it.
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "editor/ui/EditorBusy.h"
#include "editor/ui/ModifierPanel.h"
#include "editor/ui/ObjectPanel.h"
#include "editor/ui/PalettePanel.h"

namespace orvalis::editor {

void EditorWindow::setBusy(bool busy) {
    busy_ = busy;
    cancelRequested_ = false;
    if (!cancelRun_) {
        cancelRun_ = new QPushButton("Cancel", centralWidget());
        cancelRun_->setObjectName("btnCancelRun");
        cancelRun_->setGeometry(612, 488, 97, 25);
        cancelRun_->hide();
        connect(cancelRun_, &QPushButton::clicked, this, &EditorWindow::requestCancel);
    }
    if (busy) {
        pausedActions_.clear();
        for (QAction* action : findChildren<QAction*>())
            if (action->isEnabled() && !action->menu()) {
                action->setEnabled(false);
                pausedActions_.push_back(action);
            }
    } else {
        for (QAction* action : pausedActions_) action->setEnabled(true);
        pausedActions_.clear();
    }
    for (QWidget* panel : {static_cast<QWidget*>(modifierPanel_), static_cast<QWidget*>(objectPanel_),
                           static_cast<QWidget*>(palettePanel_)})
        panel->setEnabled(!busy);
    cancelRun_->setVisible(busy);
    if (busy) cancelRun_->setFocus();
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    if (busy_ && event->key() == Qt::Key_Escape) {
        requestCancel();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace orvalis::editor
