#pragma once
// Reads zip members whole, for tests and benchmarks that look inside packages.
#include <zip.h>

#include <filesystem>
#include <string>

namespace orvalis::testing {

// An archive opened for reading, closed again with the object.
class ZipReading {
  public:
    explicit ZipReading(const std::filesystem::path& path) {
        int code = 0;
        archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    }
    ~ZipReading() {
        if (archive_) zip_discard(archive_);
    }
    ZipReading(const ZipReading&) = delete;
    ZipReading& operator=(const ZipReading&) = delete;

    bool ok() const { return archive_ != nullptr; }

    // The bytes of member `name`; empty when the archive or the member is missing or unreadable.
    std::string member(const std::string& name) const {
        zip_stat_t stat;
        if (!archive_ || zip_stat(archive_, name.c_str(), 0, &stat) != 0) return {};
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
        if (!file) return {};
        const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        return read == static_cast<zip_int64_t>(bytes.size()) ? bytes : std::string();
    }

  private:
    zip_t* archive_ = nullptr;
};

inline std::string ReadZipMember(const std::filesystem::path& archive, const std::string& name) {
    return ZipReading(archive).member(name);
}

} // namespace orvalis::testing
