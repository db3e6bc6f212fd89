#pragma once
// The error the log file, the profiler and the maths routines raise to their caller: it carries the
// number and description that error lines are made of.
#include <exception>
#include <new>
#include <stdexcept>

#include "shared/Result.h"

namespace orvalis::viewer {

class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(Error error) : std::runtime_error(error.description), error_(std::move(error)) {}
    // `detail`: what a person needs to know beyond the error line's text (a file and the system's reason).
    RuntimeError(Error error, std::string detail) : RuntimeError(std::move(error)) { detail_ = std::move(detail); }
    RuntimeError(int32_t number, std::string description) : RuntimeError(MakeError(number, std::move(description))) {}
    const Error& error() const { return error_; }
    const std::string& detail() const { return detail_; }

  private:
    Error error_;
    std::string detail_;
};

// The number and description of an exception caught by a routine that reports its own failures.
inline Error ErrorFromException(const std::exception_ptr& caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const RuntimeError& e) {
        return e.error();
    } catch (const std::bad_alloc&) {
        return MakeError(ErrorNumber::OutOfMemory, "Out of memory");
    } catch (const std::out_of_range&) {
        return MakeError(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
    } catch (const std::exception& e) {
        return MakeError(ErrorNumber::InternalError, std::string("Internal error: ") + e.what());
    }
}

} // namespace orvalis::viewer
