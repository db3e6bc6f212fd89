#pragma once
// The descriptions of the classic runtime's error numbers (those in shared/Result.h and a few
// more), so error lines name the error where a library has no text of its own.
#include <cstdint>
#include <string>

namespace orvalis::viewer {

// The description of a runtime error number, or an empty text when the number is not one.
std::string RuntimeErrorText(int32_t number);

} // namespace orvalis::viewer
