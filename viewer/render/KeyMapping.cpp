/*
 * Maps a Qt key code through one stateless switch, and a code without a case of its own still
 * yields a valid key.
 */
#include "viewer/render/KeyMapping.h"

#include <Qt>

namespace orvalis::viewer {

ViewerKey ViewerKeyFromQtKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Escape:
        return ViewerKey::Escape;
    case Qt::Key_Up:
        return ViewerKey::Up;
    case Qt::Key_Down:
        return ViewerKey::Down;
    case Qt::Key_Left:
        return ViewerKey::Left;
    case Qt::Key_Right:
        return ViewerKey::Right;
    case Qt::Key_Space:
        return ViewerKey::Space;
    case Qt::Key_Control:
        return ViewerKey::Ctrl;
    // Qt names a letter key by its upper-case code whether or not Shift is held, so one case per
    // letter is enough.
    case Qt::Key_S:
        return ViewerKey::S;
    case Qt::Key_M:
        return ViewerKey::M;
    case Qt::Key_W:
        return ViewerKey::W;
    default:
        return ViewerKey::Other;
    }
}

} // namespace orvalis::viewer
