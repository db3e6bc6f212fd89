/*
 * Builds repeatable landscapes from domes and hashed noise, and measures how water runs over a
 * height field. Both measurements start by giving each cell a receiver, the neighbour with the
 * steepest fall. The survey follows receivers to an outlet and floods the field from its edges to
 * find how deep the hollows are. The exponent adds up drained area and stream length down the same
 * receivers, then fits a line through their logarithms. Receivers are strictly lower than their
 * cells, and the walks and the height ordering rest on that.
 */
#include "editor/modifiers/tests/ErosionFields.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <queue>
#include <utility>

#include "editor/document/Landscape.h"

namespace orvalis::editor::testing {

namespace {

// The four straight neighbours come first and the four diagonals last; Distance relies on this
// order.
constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int kDy[8] = {0, 0, 1, -1, 1, 1, -1, -1};

double Distance(int k) { return k < 4 ? 1.0 : std::numbers::sqrt2; }

bool OnBorder(int x, int y) { return x == 0 || y == 0 || x == kGrid - 1 || y == kGrid - 1; }

// Value noise: a hash at whole coordinates of a lattice `scale` cells wide, blended smoothly.
double Lattice(int x, int y, uint32_t salt) {
    // The arithmetic is unsigned, so overflow wraps in a defined way and the same coordinates and
    // salt give the same value on every run.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps the low 24 bits and divides by their largest value, so the result runs from 0 to 1
    // with both ends included.
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double Noise(int x, int y, double scale, uint32_t salt) {
    const double fx = x / scale, fy = y / scale;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    // The curve is flat at 0 and 1, so the noise has no creases along the lattice lines; t = 0.25
    // gives 0.15625.
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = smooth(fx - ix), ty = smooth(fy - iy);
    const double a = Lattice(ix, iy, salt), b = Lattice(ix + 1, iy, salt);
    const double c = Lattice(ix, iy + 1, salt), d = Lattice(ix + 1, iy + 1, salt);
    // Blends along x on the two lattice rows, then along y between them. The result stays within
    // the range of the four corners.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Dome(int x, int y, double cx, double cy, double radius, double height) {
    const double r = std::hypot(x - cx, y - cy) / radius;
    // A raised cosine: the full height at the centre, half of it at half the radius, and 0 at the
    // rim, where it levels out without a kink.
    return r >= 1.0 ? 0.0 : height * (0.5 + 0.5 * std::cos(r * std::numbers::pi));
}

// Steepest descent receiver of a cell, itself when no neighbour is lower.
int Receiver(const std::vector<float>& h, int x, int y) {
    const int cell = CellIndex(x, y);
    int best = cell;
    double steepest = 0.0;
    for (int k = 0; k < 8; ++k) {
        const int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= kGrid || ny >= kGrid) continue;
        // Dividing by the distance makes the directions comparable: a diagonal drop of 1.4 gives a
        // slope of about 0.99 and loses to a straight drop of 1.
        const double slope = (double(h[size_t(cell)]) - h[size_t(CellIndex(nx, ny))]) / Distance(k);
        // The strict comparison rules out level neighbours, so following receivers cannot go round
        // in a circle. On a tie the earlier direction wins.
        if (slope > steepest) steepest = slope, best = CellIndex(nx, ny);
    }
    return best;
}

std::vector<int> Receivers(const std::vector<float>& h) {
    std::vector<int> r(static_cast<size_t>(kCells));
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) r[size_t(CellIndex(x, y))] = Receiver(h, x, y);
    return r;
}

// Where each cell's water ends: an outlet cell (sea or border), or −1 in an undrained pit.
std::vector<int> Outlets(const std::vector<float>& h, const std::vector<int>& receivers, const LandThreshold& isLand) {
    // −2 marks a cell whose outlet is not known yet, which keeps it apart from −1, the mark of a
    // pit.
    std::vector<int> outlet(static_cast<size_t>(kCells), -2);
    std::vector<int> path;
    for (int start = 0; start < kCells; ++start) {
        int cell = start;
        path.clear();
        while (outlet[size_t(cell)] == -2) {
            const int x = cell % kGrid, y = cell / kGrid;
            // Sea and border cells end the walk even when they have a lower neighbour, so this
            // test comes before the one for pits.
            if (!isLand(h[size_t(cell)]) || OnBorder(x, y)) {
                outlet[size_t(cell)] = cell;
                break;
            }
            if (receivers[size_t(cell)] == cell) {
                outlet[size_t(cell)] = -1;
                break;
            }
            path.push_back(cell);
            cell = receivers[size_t(cell)];
        }
        // The whole path gets the result found at its end, and later walks stop when they meet it,
        // so no cell is walked through twice.
        for (const int p : path) outlet[size_t(p)] = outlet[size_t(cell)];
    }
    return outlet;
}

} // namespace

std::vector<float> MakeField(FieldKind kind) {
    std::vector<float> h(static_cast<size_t>(kCells));
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            double v = 0.0;
            switch (kind) {
            // The noise adds at most 18 + 6 + 2 = 26, so cells outside all domes stay below 40,
            // where land begins at the test water level.
            case FieldKind::DomesAndNoise:
                // Overlapping domes: the land between them gathers the water of their flanks.
                v = Dome(x, y, 190, 200, 170, 150) + Dome(x, y, 320, 310, 160, 140) + Dome(x, y, 360, 130, 100, 90) +
                    Dome(x, y, 140, 360, 100, 80) + 18.0 * Noise(x, y, 23.0, 1) + 6.0 * Noise(x, y, 7.0, 2) +
                    2.0 * Lattice(x, y, 8);
                break;
            case FieldKind::OneBigIsland:
                v = Dome(x, y, 250, 250, 230, 210) + 30.0 * Noise(x, y, 41.0, 3) + 8.0 * Noise(x, y, 9.0, 4) +
                    2.0 * Lattice(x, y, 9);
                break;
            // The lowest possible height is 60, so at the test water level this field has no sea
            // and drains over the border alone.
            case FieldKind::RuggedHills:
                v = 60.0 + 120.0 * Noise(x, y, 60.0, 5) + 40.0 * Noise(x, y, 17.0, 6) + 10.0 * Noise(x, y, 5.0, 7) +
                    2.0 * Lattice(x, y, 10);
                break;
            }
            h[size_t(CellIndex(x, y))] = static_cast<float>(v);
        }
    }
    return h;
}

DrainageSurvey SurveyDrainage(const std::vector<float>& h, float waterLevel) {
    const LandThreshold isLand(waterLevel);
    const std::vector<int> outlet = Outlets(h, Receivers(h), isLand);
    DrainageSurvey survey;
    std::vector<int64_t> basin(static_cast<size_t>(kCells), 0);
    for (int cell = 0; cell < kCells; ++cell) {
        if (!isLand(h[size_t(cell)])) continue;
        ++survey.landCells;
        if (outlet[size_t(cell)] < 0) continue;
        ++survey.drainedCells;
        // Basins are counted under the index of their outlet cell. A land cell on the border is
        // its own outlet and counts itself.
        survey.largestBasin = std::max(survey.largestBasin, ++basin[size_t(outlet[size_t(cell)])]);
    }
    // Spill heights by a plain priority flood from the sea and the border.
    std::vector<float> spill(h);
    std::vector<uint8_t> done(static_cast<size_t>(kCells), 0);
    using Entry = std::pair<float, int>;
    // The greater comparison puts the lowest level on top, so the flood advances through the
    // lowest opening first.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            if (OnBorder(x, y) || !isLand(h[size_t(CellIndex(x, y))])) {
                done[size_t(CellIndex(x, y))] = 1;
                open.push({h[size_t(CellIndex(x, y))], CellIndex(x, y)});
            }
    while (!open.empty()) {
        const auto [level, cell] = open.top();
        open.pop();
        for (int k = 0; k < 8; ++k) {
            const int nx = cell % kGrid + kDx[k], ny = cell / kGrid + kDy[k];
            if (nx < 0 || ny < 0 || nx >= kGrid || ny >= kGrid || done[size_t(CellIndex(nx, ny))]) continue;
            const int n = CellIndex(nx, ny);
            // Marking a cell when it is queued is enough: the flood rises from the lowest level,
            // so the first arrival comes over the lowest rim.
            done[size_t(n)] = 1;
            // A cell at 50 behind a rim of 58 gets a spill height of 58 and so counts as 8 deep; a
            // cell that drains freely keeps its own height.
            spill[size_t(n)] = std::max(spill[size_t(n)], level);
            open.push({spill[size_t(n)], n});
        }
    }
    for (int cell = 0; cell < kCells; ++cell)
        if (isLand(h[size_t(cell)]))
            survey.deepestHollow = std::max(survey.deepestHollow, double(spill[size_t(cell)]) - h[size_t(cell)]);
    return survey;
}

double HackExponent(const std::vector<float>& h, float waterLevel) {
    const LandThreshold isLand(waterLevel);
    const std::vector<int> receivers = Receivers(h);
    // Cells by height, highest first: every cell before the one it drains into.
    std::vector<int> order(static_cast<size_t>(kCells));
    for (int i = 0; i < kCells; ++i) order[size_t(i)] = i;
    // Receivers are strictly lower, so a cell's area and length are complete before they are
    // passed on. The stable sort keeps equal heights in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return h[size_t(a)] > h[size_t(b)]; });
    std::vector<double> area(static_cast<size_t>(kCells), 1.0), length(size_t(kCells), 0.0);
    for (const int cell : order) {
        const int r = receivers[size_t(cell)];
        // Pits have nowhere to pass their water, and sea cells do not pass theirs on, so streams
        // end at the coast.
        if (r == cell || !isLand(h[size_t(cell)])) continue;
        // The step is diagonal when both the column and the row change.
        const bool diagonal = r % kGrid != cell % kGrid && r / kGrid != cell / kGrid;
        area[size_t(r)] += area[size_t(cell)];
        length[size_t(r)] = std::max(length[size_t(r)], length[size_t(cell)] + (diagonal ? std::numbers::sqrt2 : 1.0));
    }
    // The main stream of each of the largest basins: from its mouth up, always into the donor
    // that drains most; fit log L against log A over its cells that drain at least 50 cells.
    std::vector<std::vector<int>> donors(static_cast<size_t>(kCells));
    std::vector<int> mouths;
    for (int cell = 0; cell < kCells; ++cell) {
        const int r = receivers[size_t(cell)];
        if (!isLand(h[size_t(cell)])) continue;
        // A land cell with a land receiver is a donor; one that falls into the sea, or has no
        // lower neighbour, is the mouth of a stream.
        if (r != cell && isLand(h[size_t(r)]))
            donors[size_t(r)].push_back(cell);
        else
            mouths.push_back(cell);
    }
    std::sort(mouths.begin(), mouths.end(), [&](int a, int b) { return area[size_t(a)] > area[size_t(b)]; });
    if (mouths.size() > 20) mouths.resize(20);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int64_t n = 0;
    for (int cell : mouths) {
        // Areas shrink on the way up, so the walk ends once a stream drains fewer than 50 cells.
        // The length must be above 0 for its logarithm.
        while (area[size_t(cell)] >= 50.0 && length[size_t(cell)] > 0.0) {
            const double lx = std::log(area[size_t(cell)]), ly = std::log(length[size_t(cell)]);
            sx += lx, sy += ly, sxx += lx * lx, sxy += lx * ly, ++n;
            const auto& up = donors[size_t(cell)];
            if (up.empty()) break;
            cell = *std::max_element(up.begin(), up.end(),
                                     [&](int a, int b) { return area[size_t(a)] < area[size_t(b)]; });
        }
    }
    // Fewer than two points give no slope, and 0 stands for that.
    if (n < 2) return 0.0;
    // The least squares slope of log L over log A. The points (0, 0) and (2, 1) give (2 · 2 − 2 ·
    // 1) ÷ (2 · 4 − 2 · 2) = 0.5.
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

} // namespace orvalis::editor::testing
