#pragma once
// How engine routines raise an error to the handler of the operation they run in.
#include <cstdint>
#include <string>

#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

namespace EngineErrorNumber {
inline constexpr int32_t ObjectNotSet = 91;
} // namespace EngineErrorNumber

[[noreturn]] inline void Raise(const Error& error) { throw RuntimeError(error); }
[[noreturn]] inline void Raise(int32_t number, std::string description) {
    throw RuntimeError(number, std::move(description));
}

} // namespace orvalis::viewer
