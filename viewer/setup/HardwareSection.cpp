/*
 * Reads and writes the probe's findings in the settings store as text: True or False for flags,
 * decimal numbers for format codes. An adapter's key is its prefix followed by a name, all inside
 * the Hardware group. Reading and writing spell out most key names separately, so a renamed key
 * has to change in both. The public functions open and close the group themselves, so a caller
 * must not have it open already.
 */
#include "viewer/setup/HardwareSection.h"

#include <QSettings>

#include "viewer/setup/StoredText.h"

namespace orvalis::viewer {

namespace {

QString Text(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// " true " and "-1" read true; "0", "yes" and an empty text read false.
bool ReadFlag(QSettings& store, const std::string& key) {
    const QString text = StoredText(store, QString::fromStdString(key)).trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    bool isNumber = false;
    const long long number = text.toLongLong(&isNumber);
    return isNumber && number != 0;
}

// Text that is no whole number gives 0, the code CheckFSAASupport takes as no format found.
int32_t ReadFormat(QSettings& store, const std::string& key) {
    bool isNumber = false;
    const int value = StoredText(store, QString::fromStdString(key)).trimmed().toInt(&isNumber);
    return isNumber ? value : 0;
}

AdapterScanResult ReadAdapter(QSettings& store, const std::string& prefix) {
    AdapterScanResult a;
    a.AdapterAvailable = ReadFlag(store, prefix + "AdapterAvailable");
    a.AdapterName =
        StoredText(store, QString::fromStdString(prefix + "AdapterName"), QStringLiteral("<Unknown>")).toStdString();
    a.HWTnL = ReadFlag(store, prefix + "HWTnL");
    a.PureDev = ReadFlag(store, prefix + "PureDev");
    a.RangeBasedFog = ReadFlag(store, prefix + "RangeBasedFog");
    a.Format32 = ReadFormat(store, prefix + "32bitFormat");
    a.Format16 = ReadFormat(store, prefix + "16bitFormat");
    a.FSAA32 = ReadFlag(store, prefix + "32bitFSAA");
    a.FSAA16 = ReadFlag(store, prefix + "16bitFSAA");
    // The key text comes from the table, giving for example Primary_640x480x16, so changing it
    // there loses sight of values already stored.
    for (size_t i = 0; i < kProbedModes.size(); ++i) a.Modes[i] = ReadFlag(store, prefix + kProbedModes[i].key);
    a.Windowed = ReadFlag(store, prefix + "Windowed");
    return a;
}

void Put(QSettings& store, const std::string& key, const QString& value) {
    store.setValue(QString::fromStdString(key), value);
}

} // namespace

HardwareSection ReadHardwareSection(QSettings& store) {
    // Keys are looked up under this group until endGroup; without that call, later users of the
    // same store would have their keys put under it too.
    store.beginGroup(kHardwareGroup);
    HardwareSection section;
    section.HavePerformedTest = ReadFlag(store, "HavePerformedTest");
    section.Primary = ReadAdapter(store, "Primary_");
    section.Secondary = ReadAdapter(store, "Secondary_");
    store.endGroup();
    return section;
}

void WriteHavePerformedTest(QSettings& store) {
    store.beginGroup(kHardwareGroup);
    // Writes True outright, whereas WriteHardwareSection stores whatever the section's flag says.
    Put(store, "HavePerformedTest", Text(true));
    store.endGroup();
}

void WriteAdapterKeys(QSettings& store, const std::string& prefix, const AdapterScanResult& a) {
    store.beginGroup(kHardwareGroup);
    Put(store, prefix + "AdapterAvailable", Text(a.AdapterAvailable));
    Put(store, prefix + "AdapterName", QString::fromStdString(a.AdapterName));
    Put(store, prefix + "HWTnL", Text(a.HWTnL));
    Put(store, prefix + "PureDev", Text(a.PureDev));
    Put(store, prefix + "RangeBasedFog", Text(a.RangeBasedFog));
    Put(store, prefix + "32bitFormat", QString::number(a.Format32));
    Put(store, prefix + "16bitFormat", QString::number(a.Format16));
    Put(store, prefix + "32bitFSAA", Text(a.FSAA32));
    Put(store, prefix + "16bitFSAA", Text(a.FSAA16));
    for (size_t i = 0; i < kProbedModes.size(); ++i) Put(store, prefix + kProbedModes[i].key, Text(a.Modes[i]));
    Put(store, prefix + "Windowed", Text(a.Windowed));
    store.endGroup();
}

void WriteHardwareSection(QSettings& store, const HardwareSection& section) {
    store.beginGroup(kHardwareGroup);
    Put(store, "HavePerformedTest", Text(section.HavePerformedTest));
    // Closed first because WriteAdapterKeys opens the group again; left open, its keys would land
    // in a Hardware group inside the Hardware group.
    store.endGroup();
    WriteAdapterKeys(store, "Primary_", section.Primary);
    WriteAdapterKeys(store, "Secondary_", section.Secondary);
}

} // namespace orvalis::viewer
