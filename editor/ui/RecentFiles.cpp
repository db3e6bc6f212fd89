/*
 * Keeps a list of absolute file paths, newest first and without repeats, and stores it in an INI
 * file when a settings path is given.
 */
#include "editor/ui/RecentFiles.h"

#include <QFileInfo>

namespace orvalis::editor {

namespace {
const QString kRecentKey = QStringLiteral("Recent/Packages");
}

RecentFiles::RecentFiles(const std::filesystem::path& settingsFile) {
    // Without a settings file, settings_ stays null and the list lives in memory only.
    if (settingsFile.empty()) return;
    settings_ = std::make_unique<QSettings>(QString::fromStdString(settingsFile.string()), QSettings::IniFormat);
    for (const QString& path : settings_->value(kRecentKey).toStringList())
        if (!path.isEmpty() && !paths_.contains(path) && paths_.size() < kMaximum) paths_ << path;
}

void RecentFiles::add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing first moves a known path to the front instead of listing it twice.
    paths_.removeAll(absolute);
    paths_.prepend(absolute);
    while (paths_.size() > kMaximum) paths_.removeLast();
    if (!settings_) return;
    settings_->setValue(kRecentKey, paths_);
    settings_->sync();
}

} // namespace orvalis::editor
