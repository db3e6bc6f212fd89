#pragma once
// The spherical brushes' discs: how each is drawn from the generator and what a dome gives at a
// distance from its centre. The brushes and the benchmark's baseline share these.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "editor/document/Random.h"
#include "shared/Numeric.h"

namespace orvalis::editor {

struct Disc {
    int cx = 0;
    int cy = 0;
    double radius = 0.0;
    double level = 0.0;
};

// A disc's centre on the grid, its radius from 0.75 up to 1 times `radius`, its level from half
// up to the whole `amount`; the generator is reseeded between the centre and the radius.
inline Disc DrawDisc(RandomSource& random, double amount, int32_t radius) {
    Disc disc;
    disc.cx = RoundToInt32(double(random.draw()) * 500.0);
    disc.cy = RoundToInt32(double(random.draw()) * 500.0);
    random.reseedWith(random.draw());
    disc.radius = double(random.draw()) * (radius * 0.25) + radius * 0.75;
    const double s = random.draw();
    disc.level = (amount * 0.5) * s + amount * 0.5;
    return disc;
}

// The distance a cell at (dx, dy) from the centre is tested by: inside when ≤ the radius.
inline double DiscDistance(int dx, int dy) { return std::sqrt(double(dx) * dx + double(dy) * dy); }

// cos(90° × t) × level with t = distance ÷ radius. A zero radius holds only the centre, which
// gets the dome's top (t = 0) rather than 0 ÷ 0.
inline float DomeValue(int dx, int dy, const Disc& disc) {
    const double dist = DiscDistance(dx, dy);
    const double t = disc.radius > 0.0 ? dist / disc.radius : 0.0;
    const double angle = BLEND(0.0, 90.0, t);
    return static_cast<float>(std::cos(angle * std::numbers::pi / 180.0) * disc.level);
}

} // namespace orvalis::editor
