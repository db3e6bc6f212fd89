/*
 * Hands out a script one line at a time, reading single characters from the stream's buffer and
 * stopping with an error as soon as the script or a line passes its limit.
 */
#include "editor/batch/ScriptLines.h"

namespace orvalis::editor {

Result<bool> ScriptLineReader::next(std::string& line) {
    line.clear();
    std::streambuf* source = script_.rdbuf();
    if (!source || script_.eof()) return false;
    bool any = false;
    for (;;) {
        const std::streambuf::int_type c = source->sbumpc();
        if (c == std::streambuf::traits_type::eof()) {
            script_.setstate(std::ios::eofbit);
            // A last line without a line break still counts; after a final break there is no extra
            // empty line.
            return any;
        }
        any = true;
        if (++readBytes_ > limits_.maxScriptBytes)
            return MakeError(ErrorNumber::Unnumbered, "the script is longer than the " +
                                                          std::to_string(limits_.maxScriptBytes) +
                                                          " bytes a script may hold");
        if (c == '\n') return true;
        // Checked before storing, so with a limit of 4 "abcd" passes and "abcde" fails at the e.
        if (line.size() >= limits_.maxLineBytes)
            return MakeError(ErrorNumber::Unnumbered, "the line is longer than the " +
                                                          std::to_string(limits_.maxLineBytes) +
                                                          " bytes a script line may hold");
        line.push_back(std::streambuf::traits_type::to_char_type(c));
    }
}

} // namespace orvalis::editor
