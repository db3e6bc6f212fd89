/*
 * Creates or truncates an archive and adds name and byte pairs in list order; a libzip failure
 * throws.
 */
#pragma once
// Builds zip files member by member, for archives the package writer would never make.
#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::testing {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

inline void WriteZip(const std::filesystem::path& path, const ZipMembers& members) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) throw std::runtime_error("zip_open failed");
    for (const auto& [name, bytes] : members) {
        // With 0 the bytes stay the caller's, and libzip reads them only in zip_close, so
        // `members` must live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW) < 0) {
            // A failed add leaves the source with the caller; a null source is accepted here.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed for " + name);
        }
    }
    if (zip_close(archive) < 0) {
        // A failed zip_close leaves the archive open.
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
}

} // namespace orvalis::testing
