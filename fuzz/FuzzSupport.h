#pragma once
// What the fuzz targets share: archives built in memory, a scratch folder per process, and the
// checks that turn a broken promise into a crash libFuzzer reports.
#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Package.h"

namespace orvalis::fuzz {

struct ZipMember {
    std::string name;
    std::string bytes;
    bool deflated = true;
};

// A zip archive in memory holding `members` in order.
std::string BuildZip(const std::vector<ZipMember>& members);

// The three members of package `packageFileName`, mostly well formed, with fuzzed content: a
// height map of the right size (or, now and then, not), and settings and object-list texts taken
// from the input. Sometimes a name is fuzzed or a member is left out or added.
std::vector<ZipMember> PackageMembersFrom(FuzzedDataProvider& input, const std::string& packageFileName);

// An empty folder of this process, removed at exit.
const std::filesystem::path& ScratchFolder();
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// Stops the run (a finding) when `condition` does not hold.
void Require(bool condition, const char* what);
// Text meant for one log line or one message line.
void RequireOneLine(std::string_view text, const char* what);

// A package that was read must survive being written again: its members re-encoded decode to
// the same values (numbers within the seven digits the text carries).
void RequireRoundTrip(const LandscapePackage& package);

} // namespace orvalis::fuzz
