// Texture commands: palette slots and the texture map render.
#include "editor/batch/BatchValues.h"
#include "editor/batch/CommandHandlers.h"
#include "editor/batch/CommandSupport.h"
#include "shared/OneLineText.h"
#include "shared/pictures/PictureDecoding.h"

namespace orvalis::editor::handlers {

Result<void> Palette(BatchSession& session, const CommandArguments& args) {
    auto slot = ParseWhole(args.positional[0], 0, 5, "palette slot");
    if (!slot) return slot.error();
    std::string file;
    if (!args.positional[1].empty()) {
        auto path = ScriptPath(args.positional[1]);
        if (!path) return path.error();
        // Checked here so that a bad picture is reported on its own line, not at the render.
        // A missing or undecodable file is not a readable picture; one refused says why.
        if (auto picture = LoadPicture(*path); !picture) {
            const std::string& said = picture.error().description;
            const bool refused = picture.error().number != ErrorNumber::FileNotFound && !said.ends_with(kNotAPicture);
            return MakeError(ErrorNumber::Unnumbered,
                             "palette: " +
                                 (refused ? said : OneLineText(path->string()) + " is not a readable picture"));
        }
        file = path->string();
    }
    session.textures().PaletteFiles[static_cast<size_t>(*slot)] = file;
    return {};
}

Result<void> Texture(BatchSession& session, const CommandArguments& args) {
    const std::string& name = args.positional[0];
    // The window takes an empty name as a cancelled prompt; a script that asks for a render and
    // gets none has failed.
    if (name.empty())
        return MakeError(ErrorNumber::Unnumbered, "texture: the folder name is empty, so no texture map was rendered");
    // The name becomes a folder under tex/; it must not lead anywhere else.
    auto bare = ParseBareName(name, "texture");
    if (!bare) return bare.error();
    const TextureOutcome outcome =
        session.textures().RenderTextureMap(session.document(), name, session.programFolder(), session.host());
    if (outcome == TextureOutcome::Failed) {
        // The message shown holds the reason on a line of its own; a batch error is one line.
        (void)session.host().takeLastMessageText("");
        const std::string& reason = session.textures().failureReason();
        return MakeError(ErrorNumber::Unnumbered, "The Texture Could not be generated successfully" +
                                                      (reason.empty() ? std::string() : ": " + reason));
    }
    if (outcome == TextureOutcome::Cancelled)
        return MakeError(ErrorNumber::Unnumbered, "texture: another texture render is running, so none was rendered");
    return {};
}

} // namespace orvalis::editor::handlers
