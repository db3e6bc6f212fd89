/*
 * Creates a uniquely named folder, writes files into it and removes it with its contents on
 * destruction.
 */
#include "TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace orvalis::viewer::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-meshimport-XXXXXX").string();
    // mkdtemp replaces the X's in this buffer, so the path is taken from it afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all does not throw for file system errors, which would end the
    // program in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::string& content) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
}

} // namespace orvalis::viewer::test
