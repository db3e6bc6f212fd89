// The batch-script reader: every line splits into words, names a command and binds its arguments,
// or is one error; a failing line is never taken as a success. Commands that only change the
// document in memory are run; those that touch files or take seconds are only bound. Whatever the
// script made, a save either refuses it or writes a package that opens again.
#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "editor/batch/BatchCommands.h"
#include "editor/batch/BatchSession.h"
#include "editor/batch/BatchValues.h"
#include "editor/batch/ScriptWords.h"
#include "editor/document/LandscapeFile.h"
#include "fuzz/FuzzSupport.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* discard = std::fopen("/dev/null", "w");
    static BatchHost host(nullptr);
    // One session, its document reset for every input: building a session draws a preview.
    static BatchSession session(fuzz::ScratchFolder(), host, discard);
    session.document() = LandscapeDocument();
    (void)host.takeMessages();
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int number = 0; number < 64 && std::getline(script, line); ++number) {
        const Result<void> outcome = RunLine(line, session);
        (void)host.takeMessages();
        if (!outcome) {
            fuzz::Require(!outcome.error().description.empty(), "a failing line says why");
            break;
        }
        const LandscapeDocument& doc = session.document();
        fuzz::Require(doc.Objects.empty() ? doc.ObjectCount == 0
                                          : doc.ObjectCount == static_cast<int32_t>(doc.Objects.size()) - 1,
                      "slots 0..ObjectCount");
    }
    // The save costs a whole height-map encoding; a document without objects or sky names writes
    // the text members of a new landscape, which the seeds already cover.
    const LandscapeDocument& doc = session.document();
    const bool namesSomething =
        doc.ObjectCount > 0 || std::any_of(doc.Settings.SkyTextureNames.begin(), doc.Settings.SkyTextureNames.end(),
                                           [](const std::string& name) { return !name.empty(); });
    if (namesSomething) RequireSaveOpensAgain(session.document(), host);
    (void)host.takeMessages();
    return 0;
}
