// Hydraulic erosion by droplets. Each droplet starts at a random point, runs downhill with some
// inertia, picks up material while it can carry more (its capacity grows with drop, speed and
// water) and lays it down where it slows, climbs or dries up. Droplets that leave the field take
// their load with them, so do droplets that run into the sea, and rain on the sea does nothing;
// the border cells are outlets at the height they have, so droplets do not
// dig them, and no cell is dug below the lowest height the field had before the run.
//
// Threads: the field is cut into square tiles at least one droplet's reach wide. A droplet touches
// only cells within its reach of where it started, so tiles three apart in both directions never
// touch the same cell. The droplets go in rounds; in each round the nine phases of tiles (by their
// column and row modulo 3) run one after another, the tiles of one phase side by side, each tile's
// droplets in their fixed order. What a tile's droplets read and write is then the same whatever
// runs beside them, so every thread count gives the same heights.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "editor/document/ColumnBlocks.h"
#include "editor/document/Landscape.h"
#include "editor/modifiers/DropletBrush.h"
#include "editor/modifiers/ErosionStages.h"

namespace orvalis::editor::detail {

namespace {

// The viewer draws the terrain at a tenth of the stored height; the droplets feel slopes on that
// scale, so their speed and the least load they can carry are set in stored units here.
constexpr float kGravity = 4.0f / 10.0f;
constexpr float kMinimumCapacity = 0.01f * 10.0f;
// Less than a droplet takes is lost in the rounding of heights of a few metres: not worth a brush.
constexpr float kLeastChange = 1e-5f;
// A drop per step below which the ground counts as level.
constexpr float kLevel = 1e-3f;
constexpr float kStartSpeed = 1.0f;
constexpr float kStartWater = 1.0f;
// Positions stay below the last grid line, so the 2 × 2 cells around one always exist.
constexpr float kFieldEnd = float(kGrid - 1);
// Droplets per round: each round waits nine times for its slowest tile, so rounds are large; the
// bar still moves after every tile.
constexpr int64_t kDropletsPerRound = 262144;
constexpr int kPhases = 9;

struct DropletRules {
    float inertia;
    float erosionRate;
    float depositionRate;
    float waterKept;
    float capacity;
    int lifetime;
    float floor;
    float land; // lowest land height: below it is sea
};

struct DropletStart {
    float x, y;
};

// Bilinear height of the cell whose low corner is at `corner`, at fraction (fx, fy) inside it.
inline float Bilinear(const float* corner, float fx, float fy) {
    const float a = corner[0], b = corner[1], c = corner[kGrid], d = corner[kGrid + 1];
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

inline void DepositBilinear(float* corner, float fx, float fy, float amount) {
    corner[0] += amount * (1.0f - fx) * (1.0f - fy);
    corner[1] += amount * fx * (1.0f - fy);
    corner[kGrid] += amount * (1.0f - fx) * fy;
    corner[kGrid + 1] += amount * fx * fy;
}

inline int NearestCell(float position) { return static_cast<int>(position + 0.5f); }

// What a droplet still carries settles around where it is.
void Settle(float* heights, float x, float y, float sediment, const DropletBrush& brush, ErosionTotals& tally) {
    if (!(sediment > 0.0f)) return;
    brush.spread(heights, NearestCell(x), NearestCell(y), sediment);
    tally.deposited += sediment;
}

// One droplet from its start until it dries up, stops on level ground or leaves the field. The
// rules and the droplet's state are locals: the heights it writes cannot alias them, so they stay
// in registers.
void RunDroplet(float* heights, DropletStart start, const DropletRules rules, const DropletBrush& brush,
                ErosionTotals& tally) {
    float x = start.x, y = start.y;
    {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (!(Bilinear(heights + CellIndex(ix, iy), x - float(ix), y - float(iy)) >= rules.land))
            return; // rain on the sea
    }
    float dirX = 0.0f, dirY = 0.0f;
    float speed = kStartSpeed, water = kStartWater, sediment = 0.0f;
    for (int step = 0; step < rules.lifetime; ++step) {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        const float fx = x - float(ix), fy = y - float(iy);
        float* corner = heights + CellIndex(ix, iy);
        const float a = corner[0], b = corner[1], c = corner[kGrid], d = corner[kGrid + 1];
        const float gradientX = (b - a) * (1.0f - fy) + (d - c) * fy;
        const float gradientY = (c - a) * (1.0f - fx) + (d - b) * fx;
        const float height = a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;

        dirX = dirX * rules.inertia - gradientX * (1.0f - rules.inertia);
        dirY = dirY * rules.inertia - gradientY * (1.0f - rules.inertia);
        const float length = std::sqrt(dirX * dirX + dirY * dirY);
        if (!(length > 1e-6f)) break; // level ground and no heading: it soaks in here
        const float inverse = 1.0f / length;
        dirX *= inverse;
        dirY *= inverse;
        const float nextX = x + dirX, nextY = y + dirY;
        if (!(nextX >= 0.0f && nextX < kFieldEnd && nextY >= 0.0f && nextY < kFieldEnd)) {
            tally.carriedOff += sediment;
            return;
        }
        const int nx = static_cast<int>(nextX), ny = static_cast<int>(nextY);
        const float drop =
            Bilinear(heights + CellIndex(nx, ny), nextX - float(nx), nextY - float(ny)) - height; // < 0 downhill

        // On level ground with nothing to lay down a droplet changes nothing more: it soaks in.
        if (std::fabs(drop) < kLevel && sediment <= kLeastChange) return;
        const float capacity = std::max(-drop * speed * water * rules.capacity, kMinimumCapacity);
        if (drop > 0.0f || sediment > capacity) {
            // Uphill it fills the hollow behind it as far as its load allows; otherwise it sheds
            // part of what it carries beyond its capacity.
            const float settled = drop > 0.0f ? std::min(drop, sediment) : (sediment - capacity) * rules.depositionRate;
            sediment -= settled;
            DepositBilinear(corner, fx, fy, settled);
            tally.deposited += settled;
        } else {
            // Never more than the drop, so it cannot dig below the point it flows to.
            const float wanted = std::min((capacity - sediment) * rules.erosionRate, -drop);
            if (wanted > kLeastChange) {
                const float taken = brush.take(heights, NearestCell(x), NearestCell(y), wanted, rules.floor);
                sediment += taken;
                tally.removed += taken;
            }
        }
        speed = std::sqrt(std::max(0.0f, speed * speed - drop * kGravity));
        water *= rules.waterKept;
        x = nextX;
        y = nextY;
        if (!(height + drop >= rules.land)) { // into the sea, which takes its load as the border does
            tally.carriedOff += sediment;
            return;
        }
    }
    Settle(heights, x, y, sediment, brush, tally); // dried up or stopped
}

uint64_t Mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Where droplet `index` of the run with `seed` starts: a function of the two alone, so the starts
// do not depend on how the droplets are grouped.
DropletStart StartOf(uint32_t seed, int64_t index) {
    const uint64_t bits = Mix((uint64_t(seed) << 32) ^ uint64_t(index));
    constexpr double kScale = double(kFieldEnd) / double(1 << 24);
    const float below = std::nextafter(kFieldEnd, 0.0f);
    return {std::min(float(double(bits >> 40) * kScale), below),
            std::min(float(double((bits >> 16) & 0xFFFFFF) * kScale), below)};
}

class DropletTiles {
  public:
    // `reach`: how far from its start a droplet may read or change a cell.
    explicit DropletTiles(int reach)
        : perSide_(std::max(1, kGrid / (reach + 1))), size_((kGrid + perSide_ - 1) / perSide_) {}

    int count() const { return perSide_ * perSide_; }
    int tileOf(DropletStart s) const { return int(s.x) / size_ + perSide_ * (int(s.y) / size_); }
    int phaseOf(int tile) const { return (tile % perSide_) % 3 + 3 * ((tile / perSide_) % 3); }

  private:
    int perSide_;
    int size_;
};

// One round's droplets sorted by tile, each tile's in the order of their numbers.
class RoundDroplets {
  public:
    explicit RoundDroplets(const DropletTiles& tiles) : tiles_(tiles), begin_(size_t(tiles.count()) + 1) {}

    void fill(uint32_t seed, int64_t first, int64_t end) {
        starts_.resize(size_t(end - first));
        sorted_.resize(starts_.size());
        std::fill(begin_.begin(), begin_.end(), 0);
        for (int64_t i = first; i < end; ++i) {
            starts_[size_t(i - first)] = StartOf(seed, i);
            ++begin_[size_t(tiles_.tileOf(starts_[size_t(i - first)])) + 1];
        }
        for (size_t t = 1; t < begin_.size(); ++t) begin_[t] += begin_[t - 1];
        std::vector<int64_t> next(begin_.begin(), begin_.end() - 1);
        for (const DropletStart& s : starts_) sorted_[size_t(next[size_t(tiles_.tileOf(s))]++)] = s;
    }
    const DropletStart* begin(int tile) const { return sorted_.data() + begin_[size_t(tile)]; }
    const DropletStart* end(int tile) const { return sorted_.data() + begin_[size_t(tile) + 1]; }

  private:
    const DropletTiles& tiles_;
    std::vector<DropletStart> starts_, sorted_;
    std::vector<int64_t> begin_;
};

DropletRules RulesOf(const HydraulicErosionParameters& p, float floor, float land) {
    return {p.inertia, p.erosionRate, p.depositionRate, 1.0f - p.evaporation, p.sedimentCapacity, p.maxLifetime,
            floor,     land};
}

} // namespace

double HydraulicWorkUnits(const HydraulicErosionParameters& p) {
    return p.enabled ? double(p.droplets) * double(p.maxLifetime) : 0.0;
}

ErosionTotals RunDroplets(std::span<float> heights, const HydraulicErosionParameters& p, uint32_t seed, float floor,
                          float land, unsigned threads, ErosionProgress& progress) {
    ErosionTotals totals;
    if (!p.enabled || p.droplets <= 0) return totals;
    const DropletRules rules = RulesOf(p, floor, land);
    const DropletBrush brush(p.brushRadius);
    // Steps of at most one cell, the 2 × 2 cells around the last position, the brush around it.
    const DropletTiles tiles(p.maxLifetime + p.brushRadius + 3);
    std::vector<std::vector<int>> phaseTiles(kPhases);
    for (int t = 0; t < tiles.count(); ++t) phaseTiles[size_t(tiles.phaseOf(t))].push_back(t);
    std::vector<ErosionTotals> tileTotals(size_t(tiles.count()));
    RoundDroplets round(tiles);
    const unsigned workers = ResolveThreadCount(threads);

    for (int64_t first = 0; first < p.droplets; first += kDropletsPerRound) {
        round.fill(seed, first, std::min<int64_t>(p.droplets, first + kDropletsPerRound));
        for (const std::vector<int>& phase : phaseTiles) {
            if (phase.empty()) continue;
            if (progress.cancelled()) return totals; // the caller drops the heights
            RunColumnBlocks(
                {int(phase.size()), 1}, workers,
                [&](int block) {
                    const int tile = phase[size_t(block)];
                    for (const DropletStart* s = round.begin(tile); s != round.end(tile); ++s)
                        RunDroplet(heights.data(), *s, rules, brush, tileTotals[size_t(tile)]);
                },
                [&](int block) {
                    const int tile = phase[size_t(block)];
                    progress.advance(double(round.end(tile) - round.begin(tile)) * rules.lifetime);
                });
        }
    }
    for (const ErosionTotals& t : tileTotals) {
        totals.removed += t.removed;
        totals.deposited += t.deposited;
        totals.carriedOff += t.carriedOff;
    }
    return totals;
}

} // namespace orvalis::editor::detail
