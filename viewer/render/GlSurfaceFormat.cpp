/*
 * Each call fills a fresh QSurfaceFormat; the explicit zeros replace Qt's default of -1, which
 * leaves those sizes unspecified.
 */
#include "viewer/render/GlSurfaceFormat.h"

namespace orvalis::viewer {

QSurfaceFormat CoreSurfaceFormat() {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    return format;
}

} // namespace orvalis::viewer
