#pragma once
// How engine routines raise an error to the handler of the operation they run in.
#include <cstdint>
#include <string>

#include "shared/Result.h"
#include "viewer/runtime/ResultText.h"
#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

[[noreturn]] inline void Raise(const Error& error) { throw RuntimeError(error); }
// An error of the runtime's own numbers, with the description of its table.
[[noreturn]] inline void Raise(int32_t number) { throw RuntimeError(number, RuntimeErrorText(number)); }
[[noreturn]] inline void Raise(int32_t number, std::string description) {
    throw RuntimeError(number, std::move(description));
}

} // namespace orvalis::viewer
