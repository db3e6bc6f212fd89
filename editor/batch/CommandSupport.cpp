/*
 * Gives the command handlers one way to resolve paths, print lines and turn a message shown by the
 * host into an error.
 */
#include "editor/batch/CommandSupport.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

Result<std::filesystem::path> ScriptPath(const std::string& word) {
    if (word.empty()) return MakeError(ErrorNumber::Unnumbered, "the path is empty");
    std::error_code fault;
    // Nothing has to exist at the path, so this serves files still to be written.
    std::filesystem::path path = std::filesystem::absolute(word, fault);
    if (fault)
        return MakeError(ErrorNumber::Unnumbered,
                         "cannot resolve the path " + OneLineText(word) + ": " + fault.message());
    return path;
}

void PrintLine(BatchSession& session, const std::string& line) {
    // Progress is cleared before the line is printed, and the flush below makes the line appear at
    // once even in a pipe.
    session.host().clearProgress();
    std::fputs(line.c_str(), session.out());
    std::fputc('\n', session.out());
    std::fflush(session.out());
}

Error ShownFailure(BatchSession& session, const std::string& fallback) {
    return MakeError(ErrorNumber::Unnumbered, session.host().takeLastMessageText(fallback));
}

} // namespace orvalis::editor
