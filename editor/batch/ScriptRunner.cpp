/*
 * Reads lines one at a time and runs each against the shared session: split into words, look up
 * the command by the first, bind the rest as arguments, run it. Earlier commands have already run
 * by the time a later line is read or fails.
 */
#include "editor/batch/ScriptRunner.h"

#include <string>

#include "editor/batch/BatchCommands.h"
#include "editor/batch/CommandSupport.h"
#include "editor/batch/ScriptLines.h"
#include "editor/batch/ScriptWords.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

namespace {
// Message boxes break lines with CR; a terminal needs LF.
std::string TerminalText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        // Skips the LF of a CR LF pair, which would otherwise give two line breaks.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

Result<void> RunLine(const std::string& line, BatchSession& session) {
    auto words = SplitScriptLine(line);
    if (!words) return words.error();
    // A blank or comment line succeeds but still counts in the line numbers.
    if (words->empty()) return {};
    const BatchCommand* command = FindBatchCommand(words->front());
    if (!command) return MakeError(ErrorNumber::Unnumbered, "unknown command \"" + OneLineText(words->front()) + "\"");
    auto args = BindArguments(*command, std::vector<std::string>(words->begin() + 1, words->end()));
    if (!args) return args.error();
    return command->run(session, *args);
}

void PrintMessages(BatchSession& session) {
    for (const HostMessage& message : session.host().takeMessages()) PrintLine(session, TerminalText(message.text));
}
} // namespace

int RunScript(std::istream& script, BatchSession& session, std::FILE* errors, ScriptLimits limits) {
    ScriptLineReader reader(script, limits);
    std::string line;
    for (long number = 1;; ++number) {
        const Result<bool> read = reader.next(line);
        if (read.ok() && !*read) break;
        // A failed read takes the same path as a failed command, so it is reported with its line
        // number.
        const Result<void> outcome = read.ok() ? RunLine(line, session) : Result<void>(read.error());
        // Printed before the outcome is looked at, so a failing command's messages still appear.
        PrintMessages(session);
        if (!outcome) {
            session.host().clearProgress();
            std::fprintf(errors, "line %ld: %s\n", number, TerminalText(outcome.error().description).c_str());
            std::fflush(errors);
            return 1;
        }
    }
    return 0;
}

} // namespace orvalis::editor
