/*
 * Splits a line in a single pass, with one index moving over blanks, plain characters and quoted
 * stretches.
 */
#include "editor/batch/ScriptWords.h"

namespace orvalis::editor {

namespace {
// CR counts as a blank so that a script with CR LF line ends doesn't leave a CR on its last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
} // namespace

Result<std::vector<std::string>> SplitScriptLine(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        // Only the first word can start a comment; in "info #x" the second word is "#x".
        if (words.empty() && line[i] == '#') break;
        std::string word;
        while (i < line.size() && !IsBlank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
                return MakeError(ErrorNumber::Unnumbered, "a double quote is not closed");
            // The stretch is appended to the word so far, so a"b c"d gives the one word ab cd, and
            // "" alone gives an empty word.
            word.append(line.substr(i + 1, close - i - 1));
            i = close + 1;
        }
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace orvalis::editor
