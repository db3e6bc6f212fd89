#pragma once
// Small packages whose text members are huge once inflated: what the memory tests of the package
// readers open, each with the number of objects its list really holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/Grid.h"
#include "shared/Package.h"

namespace orvalis::testing {

inline constexpr size_t kMiB = size_t{1} << 20;

inline const std::string kThirteenSettingsLines =
    " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n 9 \r\na\r\nb\r\nc\r\nd\r\n";

inline std::string Repeated(std::string head, const std::string& line, size_t times) {
    head.reserve(head.size() + line.size() * times);
    for (size_t i = 0; i < times; ++i) head += line;
    return head;
}

struct LargeMember {
    const char* name;
    std::string (*settings)();
    std::string (*objects)();
    int32_t objectCount;
};

inline const LargeMember kLargeMembers[] = {
    {"SettingsOfLineEnds", [] { return std::string(kMaxTextMemberBytes, '\n'); }, [] { return std::string(" 0 \r\n"); },
     0},
    {"HalfAMillionObjects", [] { return kThirteenSettingsLines; },
     [] { return Repeated(" 500000 \r\n", "tree.x\r\n 1 \r\n 2 \r\n 3 \r\n 1 \r\n", 500000); }, 500000},
};

// A flat height map with the member's settings and object list; false when it cannot be written.
inline bool WriteLargeMemberPackage(const std::filesystem::path& path, const LargeMember& member) {
    return WritePackageFile(path, EncodeHeightMapMember(std::vector<PackedCell>(kCellCount)), member.settings(),
                            member.objects())
        .ok();
}

} // namespace orvalis::testing
