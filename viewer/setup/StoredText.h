#pragma once
// The text of a stored value. An INI line with unquoted commas reads back as a list; its parts are
// joined again, so a hand-edited name like "Card, rev 2" keeps its text.
#include <QSettings>
#include <QString>
#include <QStringList>

namespace orvalis::viewer {

inline QString StoredText(const QSettings& store, const QString& key, const QString& missing = {}) {
    const QVariant value = store.value(key, missing);
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(", ");
    return value.toString();
}

} // namespace orvalis::viewer
