/*
 * Maps a runtime error number to its fixed English description. The lookup keeps no state, and
 * clsDebug::Direct3DError asks it first, before trying the graphics library's text function.
 */
#include "viewer/runtime/ResultText.h"

#include "shared/Result.h"

namespace orvalis::viewer {

std::string RuntimeErrorText(int32_t number) {
    switch (number) {
    case ErrorNumber::InvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrorNumber::Overflow: return "Overflow";
    case ErrorNumber::OutOfMemory: return "Out of memory";
    case ErrorNumber::SubscriptOutOfRange: return "Subscript out of range";
    case ErrorNumber::DivisionByZero: return "Division by zero";
    case ErrorNumber::TypeMismatch: return "Type mismatch";
    case ErrorNumber::InternalError: return "Internal error";
    case ErrorNumber::BadFileNameOrNumber: return "Bad file name or number";
    case ErrorNumber::FileNotFound: return "File not found";
    case 57: return "Device I/O error";
    case ErrorNumber::DiskFull: return "Disk full";
    case ErrorNumber::InputPastEndOfFile: return "Input past end of file";
    case 70: return "Permission denied";
    case ErrorNumber::PathFileAccessError: return "Path/File access error";
    case ErrorNumber::PathNotFound: return "Path not found";
    case ErrorNumber::ObjectNotSet: return "Object variable or With block variable not set";
    case ErrorNumber::InvalidFileFormat: return "Invalid file format";
    // The empty text is a signal, not a message: Direct3DError takes it to mean that the number
    // belongs to the graphics library. Any wording returned here would hide the registered text
    // function and the hexadecimal fallback.
    default: return {};
    }
}

} // namespace orvalis::viewer
