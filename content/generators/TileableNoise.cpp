/*
 * Gives repeatable value noise that tiles: Lattice hashes a wrapped grid point with the seed into
 * a number in 0..1, and At and Fractal blend the four points around a position. Nothing is stored
 * beyond the periods and the seed, so calls do not affect one another. Both periods must be
 * positive.
 */
#include "content/generators/TileableNoise.h"

#include <algorithm>
#include <cmath>

namespace orvalis::content {

namespace {
// A well-mixed 32-bit hash; the same input always gives the same lattice value on every machine.
uint32_t Hash(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// The remainder of a negative number is negative in C++, hence the second step: -1 with period 8
// gives -1 + 8 = 7.
int64_t Wrap(int64_t value, int64_t period) { return ((value % period) + period) % period; }

// Its slope is 0 at both 0 and 1, so neighbouring cells join without visible creases.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
} // namespace

TileableNoise::TileableNoise(int periodX, int periodY, uint32_t seed)
    : periodX_(periodX), periodY_(periodY), seed_(seed) {}

double TileableNoise::Lattice(int64_t x, int64_t y, int octave) const {
    // Fractal doubles the coordinates with each octave, so the period doubles too: period 4
    // becomes 16 at octave 2, and every octave repeats over the same distance.
    const int64_t px = int64_t{periodX_} << octave, py = int64_t{periodY_} << octave;
    const uint32_t key = Hash(seed_ ^ Hash(static_cast<uint32_t>(Wrap(x, px)) ^
                                           Hash(static_cast<uint32_t>(Wrap(y, py)) + 0x9e3779b9U * (octave + 1))));
    return key / 4294967295.0;
}

// Matches Fractal with a single octave.
double TileableNoise::At(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    const double u = Fade(x - fx), v = Fade(y - fy);
    const double top = Lattice(ix, iy, 0) * (1 - u) + Lattice(ix + 1, iy, 0) * u;
    const double bottom = Lattice(ix, iy + 1, 0) * (1 - u) + Lattice(ix + 1, iy + 1, 0) * u;
    return top * (1 - v) + bottom * v;
}

double TileableNoise::Fractal(double x, double y, int octaves) const {
    double sum = 0, weight = 1, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        const double scale = std::ldexp(1.0, octave);
        const double fx = std::floor(x * scale), fy = std::floor(y * scale);
        const auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
        const double u = Fade(x * scale - fx), v = Fade(y * scale - fy);
        const double top = Lattice(ix, iy, octave) * (1 - u) + Lattice(ix + 1, iy, octave) * u;
        const double bottom = Lattice(ix, iy + 1, octave) * (1 - u) + Lattice(ix + 1, iy + 1, octave) * u;
        sum += weight * (top * (1 - v) + bottom * v);
        total += weight;
        weight *= 0.5;
    }
    // Dividing by the summed weights, 1 + 0.5 + 0.25 = 1.75 for three octaves, keeps the result in
    // 0..1. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

double SmoothStep(double low, double high, double value) {
    const double t = std::clamp((value - low) / (high - low), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace orvalis::content
