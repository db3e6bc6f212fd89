#include "viewer/snapshot/ConfigurationOverrides.h"

#include <algorithm>

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

namespace orvalis::viewer {

namespace {
Error Refuse(const std::string& text, const QStringList& keys) {
    return MakeError(0, text + "; the keys are: " + keys.join(", ").toStdString());
}
// What the setup window could not show is refused, not replaced by something it could.
Result<void> OutsideRange(const std::string& key, int32_t value) {
    const auto range = ConfigurationKeyRange(key);
    if (!range) return {};
    if (range->max == kEndOfList) {
        if (value >= range->min) return {};
        return MakeError(0, "--set: " + std::to_string(value) + " for " + key + " is not a line of its list (" +
                                std::to_string(range->min) + " is the first)");
    }
    if (value >= range->min && value <= range->max) return {};
    return MakeError(0, "--set: " + std::to_string(value) + " for " + key + " is outside " +
                            std::to_string(range->min) + " to " + std::to_string(range->max));
}
} // namespace

Result<Configuration> ApplyConfigurationSettings(const Configuration& start,
                                                 const std::vector<std::pair<std::string, std::string>>& settings) {
    // A store of our own in a temporary folder: the user's settings are neither read nor changed.
    QTemporaryDir folder;
    if (!folder.isValid()) return MakeError(0, "no temporary folder for the settings: " + folder.errorString().toStdString());
    auto store = OpenSettingsStoreAt(folder.filePath("snapshot.ini").toStdString());
    WriteConfiguration(*store, start);
    store->beginGroup(kConfigurationGroup);
    const QStringList keys = store->childKeys();
    for (const auto& [key, value] : settings) {
        const QString wanted = QString::fromStdString(key).trimmed();
        const auto known = std::find_if(keys.begin(), keys.end(), [&](const QString& name) {
            return name.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (known == keys.end()) return Refuse("--set: there is no key \"" + key + "\"", keys);
        bool isNumber = false;
        const int number = QString::fromStdString(value).trimmed().toInt(&isNumber);
        if (!isNumber) return Refuse("--set: \"" + value + "\" for " + known->toStdString() + " is not a whole number", keys);
        if (auto outside = OutsideRange(known->toStdString(), number); !outside) return outside.error();
        store->setValue(*known, QString::fromStdString(value).trimmed());
    }
    store->endGroup();
    Configuration configuration = ReadConfiguration(*store);
    // The window's choices that the store never keeps stay as they were.
    configuration.GammaCorrection = start.GammaCorrection;
    configuration.GammaRed = start.GammaRed;
    configuration.GammaGreen = start.GammaGreen;
    configuration.GammaBlue = start.GammaBlue;
    return configuration;
}

} // namespace orvalis::viewer
