#pragma once
// A program folder with landscapes, a settings store in it, an engine and a stand-in machine, for
// the setup window's tests.
#include <map>
#include <memory>
#include <string>

#include <QSettings>

#include "SettingsFileWriter.h"
#include "StandInMachine.h"
#include "shared/testing/TempFolder.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/setup/Configuration.h"
#include "viewer/setup/frmSetup.h"

namespace orvalis::viewer::testing {

// One adapter "Card" with transform and lighting, range fog, all six modes in 23 and 22 and
// windowed rendering, 2-sample surfaces in both formats.
inline StandInAdapter FullAdapter() {
    StandInAdapter a;
    a.description = std::string("Card\0\0", 6);
    a.modes = {{640, 480, 23}, {640, 480, 22}, {800, 600, 23}, {800, 600, 22}, {1024, 768, 23}, {1024, 768, 22}};
    a.multisampleFormats = {22, 23};
    return a;
}

struct SetupFixture {
    SetupFixture() {
        std::filesystem::create_directories(folder.path() / "hmp");
        folder.Write("hmp/hills.lnd", "x");
        folder.Write("hmp/Alps.lnd", "x");
        state.Debug = std::make_shared<clsDebug>(folder.path());
        engine = std::make_unique<clsGraphics>(state, folder.path(), RenderTarget{});
        machine.adapters = {FullAdapter()};
    }

    QSettings& Store() {
        if (!store) store = OpenSettingsStoreAt(IniFile());
        return *store;
    }
    std::filesystem::path IniFile() const { return folder.path() / "Orvalis.ini"; }
    void WriteIni(const std::string& text) {
        store.reset();
        WriteSettingsFile(IniFile(), text);
    }
    std::string IniBytes() {
        if (store) store->sync();
        return orvalis::testing::ReadBytes(IniFile());
    }
    // The window over the fixture; its refusals are recorded instead of shown.
    std::unique_ptr<frmSetup> Window() {
        auto window = std::make_unique<frmSetup>(*engine, Store(), folder.path(), machine);
        window->ShowRefusal = [this](const QString& text) { refusals.push_back(text); };
        window->ShowAbout = [this] { ++aboutShown; };
        return window;
    }
    std::string LogText() const { return orvalis::testing::ReadBytes(folder.path() / "Log.txt"); }

    orvalis::testing::TempFolder folder;
    ViewerState state;
    std::unique_ptr<clsGraphics> engine;
    StandInMachine machine;
    std::unique_ptr<QSettings> store;
    QStringList refusals;
    int aboutShown = 0;
};

// The hardware section of a machine already probed with FullAdapter, with some keys changed, as
// text for WriteIni.
inline std::string ProbedHardware(const std::map<std::string, std::string>& changes = {}) {
    std::map<std::string, std::string> keys = {
        {"HavePerformedTest", "True"},   {"Primary_AdapterAvailable", "True"}, {"Primary_AdapterName", "Card"},
        {"Primary_HWTnL", "True"},       {"Primary_PureDev", "False"},         {"Primary_RangeBasedFog", "True"},
        {"Primary_32bitFormat", "22"},   {"Primary_16bitFormat", "23"},        {"Primary_32bitFSAA", "True"},
        {"Primary_16bitFSAA", "True"},   {"Primary_640x480x16", "True"},       {"Primary_640x480x32", "True"},
        {"Primary_800x600x16", "True"},  {"Primary_800x600x32", "True"},       {"Primary_1024x768x16", "True"},
        {"Primary_1024x768x32", "True"}, {"Primary_Windowed", "True"}};
    for (const auto& [key, value] : changes) keys[key] = value;
    std::string text = "[Hardware]\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\n";
    return text;
}

} // namespace orvalis::viewer::testing
