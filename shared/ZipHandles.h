/*
 * Three unique_ptr aliases carry deleters that call libzip's release functions, and a small class
 * ties a zip_error_t's set-up to its clean-up. An empty unique_ptr skips its deleter.
 */
#pragma once
// Owning handles for libzip objects, so every exit path releases them.
#include <zip.h>

#include <memory>
#include <string>

namespace orvalis {

// Discarding drops unsaved changes. To keep them, call zip_close and release() the handle once
// that succeeds, as zip_close has then freed the archive.
struct ZipArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipArchiveDiscard>;

struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileClose>;

struct ZipSourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;

// zip_error_t with its cleanup.
class ZipError {
  public:
    ZipError() { zip_error_init(&error_); }
    explicit ZipError(int code) { zip_error_init_with_code(&error_, code); }
    ~ZipError() { zip_error_fini(&error_); }
    // A copy would clean up the same error state twice.
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() { return &error_; }
    int code() const { return error_.zip_err; }
    std::string text() { return zip_error_strerror(&error_); }

  private:
    zip_error_t error_;
};

} // namespace orvalis
