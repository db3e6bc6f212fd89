// The batch-script reader: the script's lines are the same read from a file or through standard
// input (a pipe), each within the line and script limits; every line splits into words, names a
// command and binds its arguments, or is one error; a failing line is never taken as a success. Commands that only
// change the document in memory are run; those that touch files or take seconds are only bound. Whatever the script
// made, a save either refuses it or writes a package that opens again.
#include <ext/stdio_filebuf.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "editor/batch/BatchCommands.h"
#include "editor/batch/BatchSession.h"
#include "editor/batch/BatchValues.h"
#include "editor/batch/ScriptLines.h"
#include "editor/batch/ScriptWords.h"
#include "editor/document/LandscapeFile.h"
#include "fuzz/FuzzSupport.h"
#include "shared/FileKind.h"
#include "shared/Package.h"

namespace {

using namespace orvalis;
using namespace orvalis::editor;

const std::set<std::string_view> kRunInMemory = {"seed",          "new",    "world", "object-add",
                                                 "object-delete", "spread", "undo",  "info"};

// The value readers on any word: a result or an error that names what it reads.
void ReadValues(const std::string& word) {
    const auto equals = word.find('=');
    const std::string value = equals == std::string::npos ? word : word.substr(equals + 1);
    if (auto whole = ParseWhole(value, -5, 1000, "n")) fuzz::Require(*whole >= -5 && *whole <= 1000, "whole in range");
    if (auto grid = ParseOnGrid(value, 0.0, 500.0, 0.25, "x"))
        fuzz::Require(*grid >= 0 && *grid <= 2000, "grid position in range");
    if (auto list = ParseWholeList(value, 3, 0, 255, "fog")) fuzz::Require(list->size() == 3, "three values");
    if (auto names = ParseNameList(value, 4, "sky")) fuzz::Require(names->size() == 4, "four names");
    (void)ParseBareName(value, "mesh");
    (void)ParseYesNo(value, "sealevel");
    (void)ParseSeed(value);
}

Result<void> RunLine(const std::string& line, BatchSession& session) {
    auto words = SplitScriptLine(line);
    if (!words) return words.error();
    if (words->empty()) return {};
    for (const auto& word : *words) ReadValues(word);
    const BatchCommand* command = FindBatchCommand(words->front());
    if (!command) return MakeError(ErrorNumber::Unnumbered, "unknown command");
    auto args = BindArguments(*command, std::vector<std::string>(words->begin() + 1, words->end()));
    if (!args) return args.error();
    fuzz::Require(args->positional.size() >= command->minPositional &&
                      args->positional.size() <= command->maxPositional,
                  "positional arguments within the command's counts");
    if (!kRunInMemory.contains(command->name)) return {};
    return command->run(session, *args);
}

// What a save of the document would write must read back; a refused save must say why. The save
// normalises the document, which the next input replaces anyway.
void RequireSaveOpensAgain(LandscapeDocument& doc, BatchHost& host) {
    auto members = EncodeLandscapeMembers(doc, host);
    if (!members) {
        fuzz::RequireOneLine(members.error().description, "a refused save says why on one line");
        return;
    }
    auto archive = BuildPackageArchive(members->heightMap, members->settings, members->objectList, "f.lnd");
    fuzz::Require(archive.ok(), "members a save encoded pack");
    auto read = ReadPackageBytes(*archive, "f.lnd");
    if (!read) std::fprintf(stderr, "refused on open: %s\n", read.error().description.c_str());
    fuzz::Require(read.ok(), "no save writes a package that Open refuses");
}

// Small limits, so that inputs of the fuzzer's sizes reach them.
constexpr ScriptLimits kLimits{512, 64 * 1024};

// What the reader gives: the lines, and the error that ended them if one did.
struct ScriptRead {
    bool refusedWhole = false; // a file over the script limit, refused before any line is read
    std::vector<std::string> lines;
    std::string error;
    bool operator==(const ScriptRead&) const = default;
};

ScriptRead LinesOf(std::istream& script) {
    ScriptLineReader reader(script, kLimits);
    ScriptRead read;
    std::string line;
    for (;;) {
        auto next = reader.next(line);
        if (!next) {
            fuzz::RequireOneLine(next.error().description, "a refused line says why on one line");
            read.error = next.error().description;
            break;
        }
        if (!*next) break;
        fuzz::Require(line.size() <= kLimits.maxLineBytes && line.find('\n') == std::string::npos,
                      "a line within its limit and without its break");
        read.lines.push_back(line);
    }
    return read;
}

// A script file is read whole, within the script limit, before its lines are.
ScriptRead LinesOfFile(const std::string& bytes) {
    const std::filesystem::path file = fuzz::ScratchFolder() / "script.rws";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        fuzz::Require(out != nullptr, "the scratch script can be written");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    auto text = ReadRegularFile(file, kLimits.maxScriptBytes);
    if (!text) return ScriptRead{.refusedWhole = true};
    std::istringstream script(*text);
    return LinesOf(script);
}

// Standard input is read through a pipe while a writer fills it, as `--batch -` reads it.
ScriptRead LinesOfPipe(const std::string& bytes) {
    int ends[2];
    fuzz::Require(::pipe(ends) == 0, "a pipe");
    std::thread writer([&] {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break; // the reader stopped at a limit and closed its end
            done += size_t(n);
        }
        ::close(ends[1]);
    });
    ScriptRead read;
    {
        __gnu_cxx::stdio_filebuf<char> buffer(ends[0], std::ios::in);
        std::istream script(&buffer);
        read = LinesOf(script);
    } // closes the reading end, so a writer still writing ends
    writer.join();
    return read;
}

// Both ways in give the same lines; a script the file limit refuses ends at the script limit
// on standard input.
ScriptRead RequireSameLinesBothWays(const std::string& bytes) {
    const ScriptRead fromFile = LinesOfFile(bytes);
    const ScriptRead fromPipe = LinesOfPipe(bytes);
    if (fromFile.refusedWhole) {
        fuzz::Require(fromPipe.error.find("bytes a script may hold") != std::string::npos,
                      "a script over the limit is refused on standard input as well");
        return {};
    }
    fuzz::Require(fromFile == fromPipe, "a script reads the same from a file and from standard input");
    return fromFile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A reader that stops at a limit closes the pipe while the writer may still write.
    static const bool ignoringBrokenPipes = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignoringBrokenPipes;
    static std::FILE* discard = std::fopen("/dev/null", "w");
    static BatchHost host(nullptr);
    // One session, its document reset for every input: building a session draws a preview.
    static BatchSession session(fuzz::ScratchFolder(), host, discard);
    session.document() = LandscapeDocument();
    (void)host.takeMessages();
    const ScriptRead read = RequireSameLinesBothWays(std::string(reinterpret_cast<const char*>(data), size));
    for (size_t number = 0; number < 64 && number < read.lines.size(); ++number) {
        const Result<void> outcome = RunLine(read.lines[number], session);
        (void)host.takeMessages();
        if (!outcome) {
            fuzz::Require(!outcome.error().description.empty(), "a failing line says why");
            break;
        }
        const LandscapeDocument& doc = session.document();
        fuzz::Require(doc.Objects().empty() ? doc.ObjectCount() == 0
                                            : doc.ObjectCount() == static_cast<int32_t>(doc.Objects().size()) - 1,
                      "slots 0..ObjectCount");
    }
    // The save costs a whole height-map encoding; a document without objects or sky names writes
    // the text members of a new landscape, which the seeds already cover.
    const LandscapeDocument& doc = session.document();
    const bool namesSomething =
        doc.ObjectCount() > 0 ||
        std::any_of(doc.Settings().SkyTextureNames.begin(), doc.Settings().SkyTextureNames.end(),
                    [](const std::string& name) { return !name.empty(); });
    if (namesSomething) RequireSaveOpensAgain(session.document(), host);
    (void)host.takeMessages();
    return 0;
}
