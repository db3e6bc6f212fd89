/*
 * Holds the table of batch commands and turns a script line's words into arguments a handler can
 * read. FindBatchCommand looks a name up in the table, and BindArguments then sorts the remaining
 * words by that row's limits and option keys, leaving the row's handler to be called with the
 * result. Only the shape of a line is checked here: ranges and required options appear in the
 * synopsis as text for the user, and values pass on as unparsed strings.
 */
#include "editor/batch/BatchCommands.h"

#include "editor/batch/CommandHandlers.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

// Built on the first call and never changed afterwards, so references and pointers to its rows
// stay valid until the program ends. The usage text lists the commands in this order.
const std::vector<BatchCommand>& BatchCommands() {
    using namespace handlers;
    // Each row fills BatchCommand by position: name, synopsis, summary, fewest and most positional
    // words, option keys, handler. A key missing from the key list is refused even if the synopsis
    // shows it, so the two must change together.
    static const std::vector<BatchCommand> table = {
        {"seed", "N", "re-seed the random generator, so the run is reproducible", 1, 1, {}, Seed},
        {"new", "", "clear the landscape and its objects", 0, 0, {}, New},
        {"open", "PATH", "open a landscape package (.lnd)", 1, 1, {}, Open},
        {"save", "PATH", "save the landscape package (.lnd)", 1, 1, {}, Save},
        {"import-heights",
         "PATH [low=METRES] [high=METRES] [region=X,Y,W,H]",
         "replace all heights from a .r32 or any elevation raster (GeoTIFF, .hgt, .asc, DEM, IMG, greyscale PNG, "
         ".r16), low..high becoming 0..255",
         1,
         1,
         {"low", "high", "region"},
         ImportHeights},
        {"export-heights",
         "PATH",
         "write the heights as .r32 or Float32 .tif (as stored), or 16-bit .png or .r16 (0..255)",
         1,
         1,
         {},
         ExportHeights},
        {"export-mesh",
         "PATH.glb [textures=NAME]",
         "write the landscape, water and objects as binary glTF, textured from tex/NAME (by default the package's "
         "name)",
         1,
         1,
         {"textures"},
         ExportMesh},
        {"apply",
         "MODIFIER [iterations=1..1000] [variation=1..1000] [smoothness=1..100] [radius=0..250]",
         "run a modifier, named as in the list or by its index 0..12",
         1,
         1,
         {"iterations", "variation", "smoothness", "radius"},
         Apply},
        {"undo", "", "go back to the heights before the last apply", 0, 0, {}, Undo},
        {"erode", ErodeSynopsis(), ErodeSummary(), 0, 0, ErodeOptionKeys(), Erode},
        {"render-heightmap",
         "[PATH]",
         "render the preview (normalises); with PATH write it as PNG",
         0,
         1,
         {},
         RenderHeightMap},
        {"world",
         "[fog=R,G,B] [water=A,R,G,B] [level=0..254] [roughness=0..100] [sky=NAME,NAME,NAME,NAME]",
         "change the world settings",
         0,
         0,
         {"fog", "water", "level", "roughness", "sky"},
         World},
        {"object-add",
         "[x=0..500] [y=0..500] [scale=0.2..2] [mesh=NAME]",
         "add an object (x, y in steps of 0.25, scale in steps of 0.2); prints its number",
         0,
         0,
         {"x", "y", "scale", "mesh"},
         ObjectAdd},
        {"object-delete", "N", "delete object N", 1, 1, {}, ObjectDelete},
        {"spread",
         "n=1..2000 upper=0..250 lower=0..250 [sealevel=yes|no] mesh=NAME",
         "add objects at random places between the height limits (steps of 0.25)",
         0,
         0,
         {"n", "upper", "lower", "sealevel", "mesh"},
         Spread},
        {"palette", "SLOT PATH", "use the image at PATH for palette slot 0..5 (\"\" clears it)", 2, 2, {}, Palette},
        {"texture", "NAME", "render the texture map into the program folder's tex/NAME", 1, 1, {}, Texture},
        {"info", "", "print max height, objects, water level and water roughness", 0, 0, {}, Info},
    };
    return table;
}

// Matches the whole name, case included; nullptr means there is no such command.
const BatchCommand* FindBatchCommand(std::string_view name) {
    for (const BatchCommand& command : BatchCommands())
        if (command.name == name) return &command;
    return nullptr;
}

namespace {
bool KnowsOption(const BatchCommand& command, std::string_view key) {
    for (std::string_view known : command.optionKeys)
        if (known == key) return true;
    return false;
}

// Splits at the first '=', so "level=40" gives key "level" and value "40". Later '=' signs stay in
// the value, and "mesh=" stores an empty string, which differs from leaving the option out.
Result<void> AddOption(const BatchCommand& command, const std::string& word, CommandArguments& args) {
    const size_t equals = word.find('=');
    // A word starting with '=' has no key, so it is refused like a word without any '='.
    if (equals == std::string::npos || equals == 0)
        return MakeError(ErrorNumber::Unnumbered,
                         std::string(command.name) + ": unexpected word \"" + OneLineText(word) + "\"");
    const std::string key = word.substr(0, equals);
    if (!KnowsOption(command, key))
        return MakeError(ErrorNumber::Unnumbered, std::string(command.name) + ": unknown option " + OneLineText(key));
    // emplace leaves an existing entry alone and reports false, which is how a repeated key is
    // noticed.
    if (!args.options.emplace(key, word.substr(equals + 1)).second)
        return MakeError(ErrorNumber::Unnumbered,
                         std::string(command.name) + ": option " + OneLineText(key) + " is given twice");
    return {};
}
} // namespace

// For "apply NAME radius=5" the limit of one positional word takes NAME, and radius=5 goes to
// AddOption. An option that was left out is no error here; the handler gets nullptr from option().
Result<CommandArguments> BindArguments(const BatchCommand& command, const std::vector<std::string>& words) {
    CommandArguments args;
    size_t i = 0;
    // Positional words are taken as they stand, so a path containing '=' is not mistaken for an
    // option.
    for (; i < words.size() && i < command.maxPositional; ++i) args.positional.push_back(words[i]);
    // With only one word after "palette", one is below its minimum of two, and the message repeats
    // the synopsis SLOT PATH.
    if (args.positional.size() < command.minPositional)
        return MakeError(ErrorNumber::Unnumbered, std::string(command.name) + ": expected " +
                                                      std::string(command.name) + " " + std::string(command.synopsis));
    for (; i < words.size(); ++i)
        if (auto added = AddOption(command, words[i], args); !added) return added.error();
    return args;
}

} // namespace orvalis::editor
