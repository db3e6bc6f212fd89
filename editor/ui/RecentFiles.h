#pragma once
// The packages last opened or saved, newest first, kept in the editor's settings when it has a
// settings file, in memory otherwise.
#include <QSettings>
#include <QStringList>
#include <filesystem>
#include <memory>

namespace orvalis::editor {

class RecentFiles {
  public:
    static constexpr int kMaximum = 8;

    // `settingsFile` empty: the list lives as long as this object.
    explicit RecentFiles(const std::filesystem::path& settingsFile);

    const QStringList& paths() const { return paths_; }
    // Puts `path` first (once), dropping the oldest beyond kMaximum, and stores the list.
    void add(const QString& path);

  private:
    std::unique_ptr<QSettings> settings_;
    QStringList paths_;
};

} // namespace orvalis::editor
