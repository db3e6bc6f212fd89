#pragma once
// The batch commands: their names, what they accept and the handler that runs each one.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/batch/BatchSession.h"
#include "shared/Result.h"

namespace orvalis::editor {

struct CommandArguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> options; // key=value words

    const std::string* option(std::string_view key) const {
        const auto found = options.find(key);
        return found == options.end() ? nullptr : &found->second;
    }
};

using CommandHandler = Result<void> (*)(BatchSession&, const CommandArguments&);

struct BatchCommand {
    std::string_view name;
    std::string_view synopsis; // the arguments as the usage text shows them
    std::string_view summary;
    size_t minPositional = 0;
    size_t maxPositional = 0;
    std::vector<std::string_view> optionKeys;
    CommandHandler run = nullptr;
};

const std::vector<BatchCommand>& BatchCommands();
const BatchCommand* FindBatchCommand(std::string_view name);

// Sorts the words after the command name: the first maxPositional are positional, the rest must be
// key=value with a key the command knows, each at most once.
Result<CommandArguments> BindArguments(const BatchCommand& command, const std::vector<std::string>& words);

} // namespace orvalis::editor
