#pragma once
// The log line of a routine that failed: "Error occured in …" texts and their kin.
#include <string>
#include <string_view>

#include "shared/Result.h"

namespace orvalis {

// The routine's own text, the error number, the separator its line has always had ("," or ", ")
// and the description, with nothing else in between.
inline std::string ErrorLine(std::string_view text, const Error& error, std::string_view separator = ",") {
    std::string line(text);
    line += std::to_string(error.number);
    line += separator;
    line += error.description;
    return line;
}

// Writes ErrorLine(text, error, separator) through `write`, for a caller already on its failure
// path: when the line cannot be written either, nothing more can be reported and the caller
// goes on.
template <class Write>
void WriteErrorLine(Write&& write, std::string_view text, const Error& error,
                    std::string_view separator = ",") noexcept {
    try {
        write(ErrorLine(text, error, separator));
    } catch (...) {
    }
}

} // namespace orvalis
