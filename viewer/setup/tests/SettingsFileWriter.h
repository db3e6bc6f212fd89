#pragma once
// Writing a settings file behind the store's back, as a user or an older program might.
#include <chrono>
#include <filesystem>
#include <string>

#include "shared/testing/TempFolder.h"

namespace orvalis::viewer::testing {

// QSettings keeps what it parsed of a file and reads it again only when the file's size or
// modification time (to the millisecond) changed, so text of the same length written within the
// same millisecond, or one tick of the file system's clock, would be taken for the old. The new
// file is therefore always given a time at least a second later.
inline void WriteSettingsFile(const std::filesystem::path& file, const std::string& text) {
    std::error_code absent;
    const auto before = std::filesystem::last_write_time(file, absent);
    orvalis::testing::WriteBytes(file, text);
    if (!absent && std::filesystem::last_write_time(file) < before + std::chrono::seconds(1))
        std::filesystem::last_write_time(file, before + std::chrono::seconds(1));
}

} // namespace orvalis::viewer::testing
