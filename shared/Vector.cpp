/*
 * Scales a vector to length one by dividing each component by the Euclidean length, so (3, 4) with
 * length 5 becomes (0.6, 0.8).
 */
#include "shared/Vector.h"

#include <cmath>

namespace orvalis {

Vector3 Normalise(Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) return {};
    return {v.x / length, v.y / length, v.z / length};
}

Vector2 Normalise(Vector2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f) return {};
    return {v.x / length, v.y / length};
}

} // namespace orvalis
