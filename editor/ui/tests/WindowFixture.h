#pragma once
// A fresh editor window over its own temporary program folder, for one test function.
#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenuBar>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "editor/ui/EditorWindow.h"

namespace orvalis::editor::testing {

// The lines a list view shows, top first.
inline QStringList ViewLines(const QListView* view) {
    QStringList lines;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
    return lines;
}

// Makes the line `text` the current and only selected one, as a click does; false when there is none.
inline bool SelectViewLine(QListView* view, const QString& text) {
    const QAbstractItemModel* model = view->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    view->selectionModel()->setCurrentIndex(found.first(), QItemSelectionModel::ClearAndSelect);
    return true;
}

class WindowFixture {
  public:
    WindowFixture() : window_(std::make_unique<EditorWindow>(folder().toStdString())) {}

    EditorWindow& window() { return *window_; }
    LandscapeDocument& document() { return window_->document(); }
    QString folder() const { return folder_.path(); }
    std::filesystem::path path(const QString& name) const { return (folder() + "/" + name).toStdString(); }

    // The menu action whose caption is `caption`, searched through every menu.
    QAction* action(const QString& caption) const { return find(window_->menuBar()->actions(), caption); }

  private:
    static QAction* find(const QList<QAction*>& actions, const QString& caption) {
        for (QAction* a : actions) {
            if (a->text() == caption) return a;
            if (a->menu())
                if (QAction* inner = find(a->menu()->actions(), caption)) return inner;
        }
        return nullptr;
    }

    QTemporaryDir folder_;
    std::unique_ptr<EditorWindow> window_;
};

} // namespace orvalis::editor::testing
