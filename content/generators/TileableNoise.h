#pragma once
// Value noise that repeats: the lattice wraps, so a picture sampled over one period tiles without seams.
#include <cstdint>

namespace orvalis::content {

class TileableNoise {
  public:
    // `periodX` and `periodY` are lattice cells per repeat; the noise repeats after that many units.
    TileableNoise(int periodX, int periodY, uint32_t seed);

    // Smoothly interpolated lattice values in 0..1.
    double At(double x, double y) const;
    // Octaves at doubling frequency and halving weight, normalised to 0..1. Repeats with the base period.
    double Fractal(double x, double y, int octaves) const;

  private:
    double Lattice(int64_t x, int64_t y, int octave) const;

    int periodX_, periodY_;
    uint32_t seed_;
};

// 0 below `low`, 1 above `high`, a smooth step between.
double SmoothStep(double low, double high, double value);

} // namespace orvalis::content
