#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
#include <filesystem>
#include <string>

namespace orvalis::viewer::test {

class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }

    // Writes `content` to a file of this folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

} // namespace orvalis::viewer::test
