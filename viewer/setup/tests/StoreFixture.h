#pragma once
// A settings store in a temporary folder, never the user's own.
#include <memory>

#include <QSettings>
#include <gtest/gtest.h>

#include "SettingsFileWriter.h"
#include "shared/testing/TempFolder.h"
#include "viewer/setup/Configuration.h"

namespace orvalis::viewer::testing {

class StoreFixture : public ::testing::Test {
  protected:
    std::filesystem::path IniFile() const { return folder_.path() / "Orvalis.ini"; }
    QSettings& Store() {
        if (!store_) store_ = OpenSettingsStoreAt(IniFile());
        return *store_;
    }
    // Writes the file from text, as a user or an older program might have left it.
    void WriteIni(const std::string& text) {
        store_.reset();
        WriteSettingsFile(IniFile(), text);
    }
    // Closes the store so the next Store() reads the file again.
    void Reopen() {
        if (store_) store_->sync();
        store_.reset();
    }

    orvalis::testing::TempFolder folder_;
    std::unique_ptr<QSettings> store_;
};

} // namespace orvalis::viewer::testing
