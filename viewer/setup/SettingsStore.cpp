/*
 * Opens the settings store as an INI file, either at the per-user place Qt derives from the
 * organisation and application names or at a path the caller gives.
 */
#include <QSettings>
#include <QString>

#include "viewer/setup/Configuration.h"

namespace orvalis::viewer {

std::unique_ptr<QSettings> OpenSettingsStore() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvalis"),
                                       QStringLiteral("Orvalis"));
}

std::unique_ptr<QSettings> OpenSettingsStoreAt(const std::filesystem::path& iniFile) {
    return std::make_unique<QSettings>(QString::fromStdString(iniFile.string()), QSettings::IniFormat);
}

} // namespace orvalis::viewer
