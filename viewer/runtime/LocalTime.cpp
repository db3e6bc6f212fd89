/*
 * Reads the clock on each call and formats it by the system locale, not the application's default
 * one.
 */
#include "viewer/runtime/LocalTime.h"

#include <QDateTime>
#include <QLocale>

namespace orvalis::viewer {

std::string LocalDateTimeText() {
    return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
}

} // namespace orvalis::viewer
