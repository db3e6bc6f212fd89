#pragma once
// Tests change an engine's options between frames as the setup window would before a cycle: a
// copy of the options, changed, handed back.
#include <utility>

#include "viewer/render/clsGraphics.h"

namespace orvalis::viewer::testing {

template <typename Change> void ChangeOptions(clsGraphics& engine, Change&& change) {
    EngineOptions options = engine.Options();
    std::forward<Change>(change)(options);
    engine.SetOptions(std::move(options));
}

} // namespace orvalis::viewer::testing
