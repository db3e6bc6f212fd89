#pragma once
// Readable names for parameterised tests, so a case keeps its name from run to run and
// `ctest -R` finds it: only letters, digits and underscores, as GoogleTest requires.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

#include "shared/PackageWriteFault.h"

namespace orvalis::testing {

// `text` with every character GoogleTest does not allow in a name replaced: '-' by "m" (minus),
// '.' by "p" (point), '+' by "plus", a byte outside ASCII by "x" and its two hex digits, anything
// else by '_'. Empty text becomes "empty".
inline std::string NameFrom(const std::string& text) {
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 128)
            name += c;
        else if (c == '-')
            name += 'm';
        else if (c == '.')
            name += 'p';
        else if (c == '+')
            name += "plus";
        else if (u >= 128) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", unsigned(u));
            name += hex;
        } else
            name += '_';
    }
    return name.empty() ? "empty" : name;
}

// A number as a name, in its shortest exact form: 12 → "12", -0.7071f → "m0p7071", 1e-05 → "1em05".
template <class Number> std::string NumberName(Number value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return NameFrom(std::string(text, end));
}

// Name generator for suites whose parameter has a `const char* name` or `std::string name`.
struct ByNameMember {
    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return NameFrom(std::string(info.param.name));
    }
};

// Name generator for suites whose parameter is a number: "Value_" and the number, so the name
// cannot be taken for GoogleTest's own case index.
struct ByNumber {
    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return "Value_" + NumberName(info.param);
    }
};

// Name generator for suites over the steps of a package write.
struct ByWriteStep {
    std::string operator()(const ::testing::TestParamInfo<PackageWriteStep>& info) const {
        switch (info.param) {
        case PackageWriteStep::None:
            return "None";
        case PackageWriteStep::BuildArchive:
            return "BuildArchive";
        case PackageWriteStep::CreateTemporary:
            return "CreateTemporary";
        case PackageWriteStep::WriteTemporary:
            return "WriteTemporary";
        case PackageWriteStep::FlushTemporary:
            return "FlushTemporary";
        case PackageWriteStep::Replace:
            return "Replace";
        }
        return "Unknown";
    }
};

} // namespace orvalis::testing
