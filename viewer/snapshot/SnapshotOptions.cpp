/*
 * Turns the snapshot command line into a SnapshotOptions, or into an error whose text can be shown
 * to the user as it is. ParseSnapshotArguments walks the arguments and hands each name with the
 * argument after it to ReadValueOption, which picks the reader for that option and stores what it
 * returns. The readers share Split and ReadNumber and check form and range only; whether a file
 * exists or a setting's key is known is not examined here. The first refusal ends the parse. The
 * help text at the end repeats some defaults and limits as plain words, so they have to be changed
 * together.
 */
#include "viewer/snapshot/SnapshotOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "shared/OneLineText.h"

namespace orvalis::viewer {

namespace {
// The errors carry no number of their own; callers show only the description.
Error Refuse(const std::string& text) { return MakeError(ErrorNumber::Unnumbered, text); }

// An argument as a message repeats it: on one line and cut when long, as the batch mode does.
std::string Quoted(std::string_view argument) { return OneLineText(argument); }

// The whole text has to be the number: "30" gives 30, while "30x", " 30", "+30", an empty text and
// a value too large for the type give nothing. std::from_chars ignores the locale, so the decimal
// sign is a point everywhere.
template <class Number> std::optional<Number> ReadNumber(std::string_view text) {
    Number value{};
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Empty parts are kept, so "1,,2" gives three parts and an empty text gives one; callers rely on
// the count to spot a missing or surplus value. The parts are views into the text and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "640x480" gives {640, 480}. "640x480x2" has three parts and "640X480" only one, so both are
// refused, as is a side outside the limits, which themselves are allowed.
Result<std::pair<int32_t, int32_t>> ReadSize(std::string_view text) {
    const auto parts = Split(text, 'x');
    if (parts.size() == 2) {
        const auto width = ReadNumber<int32_t>(parts[0]), height = ReadNumber<int32_t>(parts[1]);
        if (width && height && *width >= kMinSnapshotSide && *height >= kMinSnapshotSide &&
            *width <= kMaxSnapshotSide && *height <= kMaxSnapshotSide)
            return std::pair{*width, *height};
    }
    return Refuse("--size wants WIDTHxHEIGHT, each " + std::to_string(kMinSnapshotSide) + " to " +
                  std::to_string(kMaxSnapshotSide) + ", not " + Quoted(text));
}

Result<SnapshotCamera> ReadCamera(std::string_view text) {
    const auto parts = Split(text, ',');
    std::vector<float> values;
    // Unreadable parts are left out here and caught by comparing the counts below: "1,,2,3" has
    // four parts but three values and is refused, not taken for X, Z and heading. The finite test
    // is needed because from_chars also reads "nan" and "inf".
    for (std::string_view part : parts)
        if (const auto value = ReadNumber<float>(part); value && std::isfinite(*value)) values.push_back(*value);
    if (values.size() == parts.size() && (values.size() == 3 || values.size() == 4)) {
        // Height stays empty unless a fourth value was given, which keeps "not given" apart from a
        // height of 0.
        SnapshotCamera camera{values[0], values[1], values[2], std::nullopt};
        if (values.size() == 4) camera.height = values[3];
        // Both ends of each range are allowed, so a heading of 360 passes and an X of 499.5 does
        // not. The message below spells out the same limits and must follow any change.
        const bool inside = camera.x >= 0 && camera.x <= 499 && camera.z >= 0 && camera.z <= 499 &&
                            camera.heading >= 0 && camera.heading <= 360 &&
                            (!camera.height || (*camera.height >= 0 && *camera.height <= 255));
        if (inside) return camera;
    }
    return Refuse("--camera wants X,Z,HEADING[,HEIGHT] with X and Z in 0..499, HEADING in 0..360 degrees and "
                  "HEIGHT in 0..255, not " +
                  Quoted(text));
}

// Splits at the first '=', so "A=b=c" is key "A" with value "b=c". An empty value is let through,
// an empty key is not. The key itself is checked later by ApplyConfigurationSettings.
Result<std::pair<std::string, std::string>> ReadSetting(std::string_view text) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) return Refuse("--set wants KEY=VALUE, not " + Quoted(text));
    return std::pair{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

// Reads one option with its value at argv[i + 1]; false when `name` is not an option with a value.
Result<bool> ReadValueOption(std::string_view name, std::string_view value, SnapshotOptions& options) {
    // There are three outcomes: an error for a known option with an unusable value, false for an
    // unknown name, true once the value is stored. A repeated option replaces its earlier value.
    if (name == "--snapshot") {
        if (value.empty()) return Refuse("--snapshot wants the name of the picture to write");
        options.output = std::filesystem::path(value);
    } else if (name == "--landscape") {
        if (value.empty()) return Refuse("--landscape wants a landscape file");
        options.landscape = std::filesystem::path(value);
    } else if (name == "--size") {
        auto size = ReadSize(value);
        if (!size) return size.error();
        options.size = *size;
    } else if (name == "--camera") {
        auto camera = ReadCamera(value);
        if (!camera) return camera.error();
        options.camera = *camera;
    } else if (name == "--frames") {
        const auto frames = ReadNumber<int32_t>(value);
        // The empty result is tested first, since the comparisons read the number.
        if (!frames || *frames < 1 || *frames > kMaxSnapshotFrames)
            return Refuse("--frames wants a whole number from 1 to " + std::to_string(kMaxSnapshotFrames) + ", not " +
                          Quoted(value));
        options.frames = *frames;
    } else if (name == "--set") {
        auto setting = ReadSetting(value);
        if (!setting) return setting.error();
        // Settings add up instead of replacing each other, and their order is kept.
        options.settings.push_back(*setting);
    } else {
        return false;
    }
    return true;
}
} // namespace

// With no arguments at all this is an error, so a plain start of the program must not be sent
// here.
Result<SnapshotOptions> ParseSnapshotArguments(int argc, char** argv) {
    SnapshotOptions options;
    bool snapshot = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help takes no value and does not end the loop, so a wrong argument after it is still
        // refused.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // The last argument has nothing after it, so an unknown name and a known one without its
        // value look alike here; the message names both. The check also keeps argv[i + 1] in
        // range.
        if (i + 1 >= argc) return Refuse("unknown argument or missing value: " + Quoted(arg));
        // The next argument is taken as the value whatever it looks like: in "--landscape --help"
        // the file is named "--help" and no help is asked for.
        auto known = ReadValueOption(arg, argv[i + 1], options);
        if (!known) return known.error();
        if (!*known) return Refuse("unknown argument: " + Quoted(arg));
        snapshot |= arg == "--snapshot";
        // Steps over the value just used; the loop's own step then moves to the next name.
        ++i;
    }
    // "--frames 5" alone is refused because no picture was named. A request for help needs none.
    if (!options.help && !snapshot) return Refuse("the options need --snapshot OUT.png");
    return options;
}

// The numbers here are typed in, not taken from the constants: the 30 frames, for one, repeat the
// default in SnapshotOptions. Neighbouring literals join into one string, so each line needs its
// own line break.
std::string ViewerUsage() {
    return "Usage: Orvalis                  start the setup window, then the 3D view\n"
           "       Orvalis FILE.lnd         the same with that landscape chosen, copied into hmp/\n"
           "                               first when it is elsewhere (asking before it replaces\n"
           "                               a different package of that name)\n"
           "       Orvalis --snapshot OUT.png [--landscape FILE] [--size WxH] [--camera X,Z,HEADING[,HEIGHT]]\n"
           "               [--frames N] [--set KEY=VALUE]...\n"
           "                               render the world without the setup window and write\n"
           "                               the last frame as a picture in the format its\n"
           "                               extension names (.png, .jpg, .bmp, ...)\n"
           "       Orvalis --help          show this text\n"
           "\n"
           "  --landscape FILE     the landscape package (default: the first in hmp/)\n"
           "  --size WxH           the picture's size (default: 640x480)\n"
           "  --camera X,Z,HEADING[,HEIGHT]\n"
           "                       the point the camera looks at, its heading in degrees and\n"
           "                       the point's height (default: where loading places it)\n"
           "  --frames N           frames to render before the picture is taken (default 30)\n"
           "  --set KEY=VALUE      a setup choice by its \"Configuration\" key, for example\n"
           "                       --set \"Draw Depth=60\" --set \"Render Fog=0\"; others keep the\n"
           "                       values of a first start; a value the setup window cannot\n"
           "                       show (Draw Depth outside 10..100, a box outside 0..2) is refused\n"
           "\n"
           "The snapshot needs a display for OpenGL; without one run it under xvfb-run:\n"
           "  xvfb-run -a -s \"-screen 0 1280x1024x24\" Orvalis --snapshot out.png\n"
           "The exit status is 0 when the picture was written; otherwise it is 1 and the log's error\n"
           "lines are repeated on standard error (2 for a command line it cannot use).\n"
           "\n"
           "Keys of the 3D view:\n"
           "  Up, Down             fly forward, back\n"
           "  Left, Right          turn\n"
           "  Space, Ctrl          climb, descend\n"
           "  S                    the status window, while held\n"
           "  M                    the map, while held\n"
           "  W                    wireframe, while held\n"
           "  Escape               back to the setup window\n"
           "\n"
           "Each run writes its lines to Log.txt (and its timings to Profiler.txt) in the program\n"
           "folder: the folder holding the program when it holds hmp/ and can be written, otherwise\n"
           "$XDG_DATA_HOME/orvalis (~/.local/share/orvalis by default).\n";
}

} // namespace orvalis::viewer
