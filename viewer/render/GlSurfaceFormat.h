#pragma once
// The one surface format of the render layer: an OpenGL 3.3 core context, whose window carries no
// depth or stencil buffer (the device draws depth into targets of its own). Windows, the device's
// context and the probes of what the machine can do all ask for it, so each gets what the others do.
#include <QSurfaceFormat>

namespace orvalis::viewer {

QSurfaceFormat CoreSurfaceFormat();

} // namespace orvalis::viewer
