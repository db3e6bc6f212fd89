#pragma once
// A fresh editor window over its own temporary program folder, for one test function.
#include <QAction>
#include <QMenuBar>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "editor/ui/EditorWindow.h"

namespace orvalis::editor::testing {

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
