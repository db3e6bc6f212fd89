#pragma once
// Two-, three- and four-component single-precision vectors with the conventions both programs share:
// component-wise subtraction, the usual cross product, and normalising the zero vector gives zero.

#include <cmath>

namespace orvalis {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
inline float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Written without a branch around the division so loops over many vectors can be vectorised;
// the results are those of dividing by the length, and zero for the zero vector.
inline Vector3 Normalise(Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const bool zero = length == 0.0f;
    const float divisor = zero ? 1.0f : length;
    const float x = v.x / divisor, y = v.y / divisor, z = v.z / divisor;
    return {zero ? 0.0f : x, zero ? 0.0f : y, zero ? 0.0f : z};
}

inline Vector2 Normalise(Vector2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f) return {};
    return {v.x / length, v.y / length};
}

} // namespace orvalis
