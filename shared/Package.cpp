// The package as a zip archive: building it in memory and reading it back from a file or bytes.
#include "shared/Package.h"

#include <cctype>

#include <map>

#include <utility>

#include "shared/FileKind.h"
#include "shared/FileName.h"
#include "shared/OneLineText.h"
#include "shared/PackageWriteFault.h"
#include "shared/ZipHandles.h"

namespace orvalis {

// The package's own file name ties its three members to it: for "land" they are "land",
// "land_CONFIG_" and "land_XLIST_". Both building and reading derive the names here, so changing a
// suffix makes existing packages unreadable.
std::string HeightMapMemberName(std::string_view packageFileName) { return std::string(packageFileName); }
std::string SettingsMemberName(std::string_view packageFileName) { return std::string(packageFileName) + "_CONFIG_"; }
std::string ObjectListMemberName(std::string_view packageFileName) { return std::string(packageFileName) + "_XLIST_"; }

namespace {

Error InvalidFormat(const std::string& detail) {
    return MakeError(ErrorNumber::InvalidFileFormat, "Invalid file format: " + detail);
}

Error NotAFileName(std::string_view name) {
    std::string detail = "\""; // appended, not concatenated: g++ 12 warns falsely on "..." + string
    detail.append(OneLineText(name)).append("\" is not a file name");
    return InvalidFormat(detail);
}

// `what` is a path or member name from outside; it is cleaned here for every caller.
Error ArchiveError(ZipError& error, const std::string& outsideWhat) {
    // Member names can hold control characters or be very long, so callers pass them raw and must
    // not put them into the message by another way.
    const std::string what = OneLineText(outsideWhat);
    // Codes for failed file operations become access errors with the library's text in brackets.
    // Whatever is not listed, such as data that is not a zip archive, counts as a format error.
    // Running out of memory names no file.
    switch (error.code()) {
    case ZIP_ER_NOENT:
        return MakeError(ErrorNumber::FileNotFound, "File not found: " + what);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Path/File access error: " + what + " (" + error.text() + ")");
    case ZIP_ER_MEMORY:
        return MakeError(ErrorNumber::OutOfMemory, "Out of memory");
    default:
        return InvalidFormat(what + " is not a landscape archive (" + error.text() + ")");
    }
}

// Takes the code from the archive's last error, so call it straight after the failing call, while
// the archive is still open.
Error ArchiveError(zip_t* archive, const std::string& what) {
    ZipError error(zip_error_code_zip(zip_get_error(archive)));
    return ArchiveError(error, what);
}

// The source refers to `bytes` without copying or owning them (the final 0), and libzip reads them
// only in zip_close. The caller must therefore keep the bytes alive until the archive is closed.
Result<void> AddMember(zip_t* archive, const std::string& name, std::string_view bytes) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source) return ArchiveError(archive, name);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
        // zip_file_add takes ownership of the source only when it succeeds. Here it is still ours
        // to free; after a later failure it belongs to the archive and must not be freed.
        zip_source_free(source);
        return ArchiveError(archive, name);
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kPackageDeflateLevel) < 0)
        return ArchiveError(archive, name);
    return {};
}

// Reads the finished archive out of its memory source. It only works after zip_close has written
// the archive into that source, and the caller must still hold a reference to it.
Result<std::string> DrainSource(zip_source_t* source) {
    zip_stat_t stat;
    if (zip_source_open(source) < 0) return InvalidFormat("the archive could not be read back");
    std::string bytes;
    // The size serves only to reserve space; when it is not known the string simply grows as
    // pieces arrive.
    if (zip_source_stat(source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) bytes.reserve(stat.size);
    char chunk[64 * 1024];
    zip_int64_t n = 0;
    while ((n = zip_source_read(source, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    // Closed before `n` is examined, so the source is closed after a failed read as well. The loop
    // ends with `n` at 0 for the end of the data or negative for an error.
    zip_source_close(source);
    if (n < 0) return InvalidFormat("the archive could not be read back");
    return bytes;
}

} // namespace

// Checks the name and height map size, adds the three members to an archive backed by memory,
// closes it to produce the zip bytes, then reads those back. The settings and object list are
// stored as given, without being parsed.
Result<std::string> BuildPackageArchive(std::string_view heightMap, std::string_view settings,
                                        std::string_view objectList, std::string_view packageFileName) {
    if (!IsBareFileName(packageFileName)) return NotAFileName(packageFileName);
    if (heightMap.size() != static_cast<size_t>(kHeightMapMemberBytes))
        return InvalidFormat("the height map holds " + std::to_string(heightMap.size()) + " bytes");
    // Tests can make the build fail at this point; the result is an ordinary access error,
    // returned before any archive exists.
    if (PackageWriteFault() == PackageWriteStep::BuildArchive)
        return MakeError(ErrorNumber::PathFileAccessError, "Path/File access error: the archive could not be built");

    ZipError error;
    ZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    if (!buffer) return ArchiveError(error, "the new archive");
    // On success the archive takes over the source's one reference, on failure it takes none. That
    // is why the extra reference is added only after the check: one for the archive, one for
    // `buffer`.
    ZipArchive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, error.get()));
    if (!archive) return ArchiveError(error, "the new archive");
    zip_source_keep(buffer.get()); // the archive releases its reference on close; we read the bytes after

    // The pairs hold views of the caller's texts, which outlive the zip_close below. The height
    // map is added first, then the settings, then the object list.
    for (auto [name, bytes] : {std::pair{HeightMapMemberName(packageFileName), heightMap},
                               std::pair{SettingsMemberName(packageFileName), settings},
                               std::pair{ObjectListMemberName(packageFileName), objectList}}) {
        auto added = AddMember(archive.get(), name, bytes);
        if (!added) return added.error();
    }
    // This is where members are compressed and written. A failed zip_close leaves the archive
    // open, so its error can still be read and the handle still has to clean up.
    if (zip_close(archive.get()) < 0) return ArchiveError(archive.get(), "the new archive");
    archive.release(); // closed successfully, nothing left to discard
    return DrainSource(buffer.get());
}

Result<std::string> BuildPackageArchive(const LandscapePackage& package, std::string_view packageFileName) {
    if (package.cells.size() != static_cast<size_t>(kCellCount))
        return InvalidFormat("the height map has " + std::to_string(package.cells.size()) + " cells");
    // These strings must live until the call below returns, because the archive reads straight
    // from them while closing.
    const std::string heightMap = EncodeHeightMapMember(package.cells);
    const std::string settings = EncodeSettingsMember(package.settings);
    const std::string objectList = EncodeObjectListMember(package.objects);
    return BuildPackageArchive(heightMap, settings, objectList, packageFileName);
}

namespace {

std::string FoldedCase(std::string_view name) {
    std::string folded(name);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Every member name must stay inside the folder it would be unpacked into, and name one member
// only: members are found ignoring case, so two whose names match that way would leave the
// choice to their order.
Result<void> CheckMemberNames(zip_t* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::map<std::string, std::string> seen; // folded name -> the name as stored
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name) return ArchiveError(archive, "a member name");
        if (!IsBareFileName(name))
            return InvalidFormat("the member name \"" + OneLineText(name) + "\" is not a bare file name");
        // emplace leaves an existing entry alone, so `earlier` points at the first member with
        // this folded name. With "Land" followed by "LAND", both fold to "land" and the message
        // quotes both as stored.
        const auto [earlier, added] = seen.emplace(FoldedCase(name), name);
        if (!added)
            return InvalidFormat("the members \"" + OneLineText(earlier->second) + "\" and \"" + OneLineText(name) +
                                 "\" have one name, ignoring case");
    }
    return {};
}

// Finds a member ignoring case and fills `stat` for the caller. Success guarantees that
// `stat.size` is set, which the callers rely on for their limits. CheckMemberNames has to run
// first so that at most one member can match.
Result<zip_uint64_t> LocateMember(zip_t* archive, const std::string& name, zip_stat_t& stat) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return MakeError(ErrorNumber::FileNotFound, "File not found: the package holds no member " + OneLineText(name));
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE))
        return ArchiveError(archive, name);
    return static_cast<zip_uint64_t>(index);
}

Error SizeError(const std::string& name, uint64_t size) {
    return InvalidFormat("the member " + OneLineText(name) + " holds " + std::to_string(size) + " bytes");
}

Error Damaged(const std::string& name, const char* how) {
    return InvalidFormat("the member " + OneLineText(name) + " is damaged or " + how + " than recorded");
}

// A member read whole; only for the height map, whose size is fixed.
Result<std::string> ReadMember(zip_t* archive, const std::string& name, uint64_t bytesExpected) {
    zip_stat_t stat;
    auto index = LocateMember(archive, name, stat);
    if (!index) return index.error();
    // Compared before the buffer is allocated, so a wrong recorded size never decides how much
    // memory is taken.
    if (stat.size != bytesExpected) return SizeError(name, stat.size);

    ZipFile file(zip_fopen_index(archive, *index, 0));
    if (!file) return ArchiveError(archive, name);
    std::string bytes(static_cast<size_t>(stat.size), '\0');
    zip_uint64_t done = 0;
    while (done < stat.size) {
        // One call may deliver fewer bytes than asked for, hence the loop. An end or an error
        // before the recorded size is reached both count as damage.
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + done, stat.size - done);
        if (n <= 0) return Damaged(name, "shorter");
        done += static_cast<zip_uint64_t>(n);
    }
    char extra = 0; // reading to the end also checks the member's CRC
    // Only 0, a clean end, is accepted: 1 means there is more data than recorded, and a negative
    // value means the read or the checksum failed.
    if (zip_fread(file.get(), &extra, 1) != 0) return Damaged(name, "longer");
    return bytes;
}

// A text member decompressed piece by piece as its lines are read; a reader that stops early
// never decompresses the rest.
class TextMember {
  public:
    // Must succeed before Pieces or Finish is used, since both read through `file_`. The recorded
    // size is checked against the limit before decompression starts.
    Result<void> Open(zip_t* archive, const std::string& name) {
        name_ = name;
        zip_stat_t stat;
        auto index = LocateMember(archive, name, stat);
        if (!index) return index.error();
        if (stat.size > kMaxTextMemberBytes) return SizeError(name, stat.size);
        size_ = stat.size;
        file_.reset(zip_fopen_index(archive, *index, 0));
        if (!file_) return ArchiveError(archive, name);
        return {};
    }
    uint64_t size() const { return size_; }

    // Decompresses what the reader did not need, a piece at a time, so the member's recorded size
    // and CRC are still checked.
    Result<void> Finish() {
        std::vector<char> piece(PackageLineReader::kPieceBytes);
        zip_int64_t n = 0;
        while ((n = zip_fread(file_.get(), piece.data(), piece.size())) > 0) done_ += static_cast<uint64_t>(n);
        // Continues the count begun by Pieces: with 100 bytes recorded and 60 already read,
        // exactly 40 must follow. A checksum mismatch shows as a negative read and is reported as
        // "damaged or shorter".
        if (n < 0 || done_ < size_) return Damaged(name_, "shorter");
        if (done_ > size_) return Damaged(name_, "longer");
        return {};
    }

    // The returned reader captures `this`, so the TextMember must neither move nor be destroyed
    // while the reader is in use.
    TextPieceReader Pieces() {
        return [this](char* buffer, size_t capacity) -> Result<size_t> {
            const zip_int64_t n = zip_fread(file_.get(), buffer, capacity);
            if (n < 0) return Damaged(name_, "shorter");
            done_ += static_cast<uint64_t>(n);
            // Stops at the first piece that passes the recorded size, so a member that unpacks to
            // more than it claims is not read on to its end.
            if (done_ > size_) return Damaged(name_, "longer");
            // A read of 0 bytes is a proper end only once the recorded size is reached; otherwise
            // the text would seem to end early without an error.
            if (n == 0 && done_ < size_) return Damaged(name_, "shorter");
            return static_cast<size_t>(n);
        };
    }

  private:
    std::string name_;
    ZipFile file_;
    uint64_t size_ = 0;
    // Bytes decompressed so far, counted by Pieces and Finish together and compared with `size_`.
    uint64_t done_ = 0;
};

// Reads a text member's lines through `decode`, then checks what it left of the member.
template <class Decode>
auto ReadTextMember(zip_t* archive, const std::string& name, const char* what, Decode decode)
    -> decltype(decode(std::declval<PackageLineReader&>())) {
    TextMember member;
    if (auto opened = member.Open(archive, name); !opened) return opened.error();
    // `lines` reads through `member`, so it is declared after it and destroyed before it.
    PackageLineReader lines(member.Pieces(), what);
    auto decoded = decode(lines);
    // A decoding error is returned without finishing the member, so it takes precedence over
    // damage further on in the data.
    if (!decoded) return decoded;
    if (auto finished = member.Finish(); !finished) return finished.error();
    return decoded;
}

Result<WorldSettings> ReadSettings(zip_t* archive, const std::string& name) {
    return ReadTextMember(archive, name, "settings",
                          [](PackageLineReader& lines) { return DecodeSettingsLines(lines); });
}

// Two passes over the member: its lines are counted first, so the count it announces is checked
// before the object list is sized, without keeping an index of the lines.
Result<std::vector<ObjectEntry>> ReadObjects(zip_t* archive, const std::string& name) {
    // Each call opens the member afresh, so the second pass starts again at the first line. An
    // error in the first pass, damage included, ends the read before objects are decoded.
    auto lineCount =
        ReadTextMember(archive, name, "object list", [](PackageLineReader& lines) { return CountPackageLines(lines); });
    if (!lineCount) return lineCount.error();
    return ReadTextMember(archive, name, "object list",
                          [&](PackageLineReader& lines) { return DecodeObjectLines(lines, *lineCount); });
}

// Shared by the file and memory readers. The first error ends the read, so a caller gets either a
// complete package or none. Names are checked before the lookups, which ignore case and need them
// to be unique.
Result<LandscapePackage> ReadPackageArchive(zip_t* archive, std::string_view packageFileName) {
    if (auto names = CheckMemberNames(archive); !names) return names.error();
    const std::string fileName(packageFileName);
    if (!IsBareFileName(fileName)) return NotAFileName(fileName);

    LandscapePackage package;
    {
        // The enclosing block frees the raw height bytes once they are decoded, before the text
        // members are read.
        auto heightBytes = ReadMember(archive, HeightMapMemberName(fileName), kHeightMapMemberBytes);
        if (!heightBytes) return heightBytes.error();
        auto cells = DecodeHeightMapMember(*heightBytes);
        if (!cells) return cells.error();
        package.cells = std::move(*cells);
    }
    auto settings = ReadSettings(archive, SettingsMemberName(fileName));
    if (!settings) return settings.error();
    package.settings = std::move(*settings);
    auto objects = ReadObjects(archive, ObjectListMemberName(fileName));
    if (!objects) return objects.error();
    package.objects = std::move(*objects);
    return package;
}

} // namespace

// The member names are derived from the file's current name, so a package renamed on disk, other
// than in letter case, no longer finds its members.
Result<LandscapePackage> ReadPackageFile(const std::filesystem::path& path) {
    auto file = OpenRegularFileToRead(path);
    if (!file) return file.error();
    int code = 0;
    // The archive takes over the descriptor only when this succeeds. On failure `file` still owns
    // it and closes it on return.
    ZipArchive archive(zip_fdopen(file->get(), ZIP_RDONLY, &code));
    if (!archive) {
        ZipError error(code);
        return ArchiveError(error, path.string());
    }
    (void)file->release(); // the archive closes it now
    return ReadPackageArchive(archive.get(), GetFileName(path.string()));
}

// `bytes` is read in place, not copied, and has to stay valid for the duration of this call.
// `packageFileName` must be the name the archive was built with, apart from letter case.
Result<LandscapePackage> ReadPackageBytes(std::string_view bytes, std::string_view packageFileName) {
    ZipError error;
    ZipSource source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, error.get()));
    if (!source) return ArchiveError(error, std::string(packageFileName));
    ZipArchive archive(zip_open_from_source(source.get(), ZIP_RDONLY, error.get()));
    if (!archive) return ArchiveError(error, std::string(packageFileName));
    // Without this the source would be freed twice, by the archive and by `source`. Unlike in the
    // building code no second reference is kept, since nothing reads the source afterwards.
    source.release(); // the archive owns it now
    return ReadPackageArchive(archive.get(), packageFileName);
}

} // namespace orvalis
