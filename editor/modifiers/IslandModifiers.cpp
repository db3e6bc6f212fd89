// The two island builders: walkers that pile material where they go.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/ModifierSupport.h"
#include "shared/Numeric.h"

namespace orvalis::editor {
namespace {

struct Walker {
    int x = 0;
    int y = 0;
};

// Amount is float or double. A float amount gives the same sums as adding in double and storing
// as float (double carries more than twice float's precision, so that rounding twice is harmless).
template <class Amount> float Add(float h, Amount amount) { return static_cast<float>(Amount(h) + amount); }

template <class Amount> void Deposit(LandscapeCell* cells, int x, int y, Amount amount) {
    float& h = cells[CellIndex(x, y)].height;
    h = Add(h, amount);
}

// The walker's moves, worked out ahead in blocks from its two draws per step (direction, then
// chance), so that the walk itself makes no calls into the generator and its loop carries nothing
// but the position and the deposits. The draws and their order are unchanged; only a command run
// from event processing in the middle of the walk would draw after the block rather than between steps.
template <class Source> class StepMoves {
  public:
    // Moves for `steps` steps in all, never more draws than those.
    StepMoves(Source& random, int64_t steps, double threshold)
        : random_(random), remaining_(steps), threshold_(threshold) {}
    // The next step's move along x and along y (each −1, 0 or 1).
    std::pair<int, int> next() {
        if (next_ == kBlock) refill();
        const std::pair<int, int> move{dx_[next_], dy_[next_]};
        ++next_;
        return move;
    }

  private:
    static constexpr int kBlock = 1024;
    void refill() {
        const int count = static_cast<int>(std::min<int64_t>(kBlock, remaining_));
        for (int i = 0; i < 2 * count; ++i) draws_[i] = random_.draw();
        // 1 → y − 1, 2 → y + 1, 3 → x − 1, 4 → x + 1, anything else stays; written without branches,
        // so the compiler can work on many steps at once.
        for (int i = 0; i < count; ++i) {
            const int dir = detail::RoundNonNegative(double(draws_[2 * i]) * 8.0);
            const double chance = detail::RoundNonNegative(double(draws_[2 * i + 1]) * 100.0);
            const int moves = threshold_ > chance ? 1 : 0;
            dx_[i] = static_cast<int8_t>(moves * (int(dir == 4) - int(dir == 3)));
            dy_[i] = static_cast<int8_t>(moves * (int(dir == 2) - int(dir == 1)));
        }
        remaining_ -= count;
        next_ = 0;
    }
    Source& random_;
    int64_t remaining_;
    double threshold_;
    std::array<float, 2 * kBlock> draws_{};
    std::array<int8_t, kBlock> dx_{}, dy_{};
    int next_ = kBlock;
};

template <class Amount, class Source>
void WalkAndDeposit(LandscapeCell* cells, Source& random, int32_t iterations, float moveChance, float deposit,
                    EditorHost& host) {
    Walker w;
    w.x = RoundToInt32(double(random.draw()) * 499.0);
    w.y = RoundToInt32(double(random.draw()) * 499.0);
    const int64_t steps = int64_t(iterations) * 1000;
    const Amount full = deposit;
    const Amount half = static_cast<Amount>(double(deposit) / 2.0);
    const double widthPerStep = steps > 0 ? 500.0 / double(steps) : 0.0;
    StepMoves<Source> moves(random, steps + 1, double(moveChance) / 10.0);
    for (int64_t step = 0; step <= steps; ++step) {
        const auto [dx, dy] = moves.next();
        // Kept off the border so that all four neighbours exist.
        w.x = std::clamp(w.x + dx, 1, kGrid - 2);
        w.y = std::clamp(w.y + dy, 1, kGrid - 2);
        Deposit(cells, w.x - 1, w.y, half);
        Deposit(cells, w.x + 1, w.y, half);
        Deposit(cells, w.x, w.y - 1, half);
        Deposit(cells, w.x, w.y + 1, half);
        Deposit(cells, w.x, w.y, full);
        host.setProgressWidth(static_cast<float>(widthPerStep * double(step)));
        host.processEvents();
    }
    host.setProgressWidth(0.0f);
}

void MoveSmoothWalker(Walker& w, int dir, int stride) {
    if (dir < 50) return;
    if (dir < 100)
        w.y -= stride;
    else if (dir < 150)
        w.y += stride;
    else if (dir < 200)
        w.x -= stride;
    else
        w.x += stride;
}

int16_t GridCoordinate(float v) { return static_cast<int16_t>(RoundToInt32(v)); }

} // namespace

void IslandGeneration(LandscapeDocument& doc, int32_t iterations, float moveChance, float deposit, EditorHost& host) {
    // Half a deposit is exact in float except for the tiniest subnormal deposits.
    const bool halfIsExact = double(deposit * 0.5f) == double(deposit) / 2.0;
    auto changes = doc.beginChanges();
    LandscapeCell* const cells = changes.heights().data();
    detail::WithRandom(doc.random(), [&](auto& random) {
        if (halfIsExact)
            WalkAndDeposit<float>(cells, random, iterations, moveChance, deposit, host);
        else
            WalkAndDeposit<double>(cells, random, iterations, moveChance, deposit, host);
    });
}

void IslandGenerationSmooth(LandscapeDocument& doc, int32_t iterations, int32_t span, float coneHeight,
                            EditorHost& host) {
    RandomSource& random = doc.random();
    Walker w;
    w.y = RoundToInt32(double(random.draw()) * 499.0);
    w.x = RoundToInt32(double(random.draw()) * 499.0);
    const int stride = RoundToInt32(double(span) / 4.0);
    const int half = RoundToInt32(double(span) / 2.0);
    for (int32_t i = 1; i <= iterations; ++i) {
        MoveSmoothWalker(w, RoundToInt32(double(random.draw()) * 250.0), stride);
        w.x = std::clamp(w.x, 0, kGrid - 1);
        w.y = std::clamp(w.y, 0, kGrid - 1);
        const float cx = static_cast<float>(w.x);
        const float cy = static_cast<float>(w.y);
        // A cone that cannot be formed (zero radius) is simply skipped.
        AddCone(doc, {cx, cy}, {cx - float(half), cy - float(half)}, {cx + float(half), cy + float(half)}, coneHeight);
        host.setProgressWidth(static_cast<float>(500.0 / double(iterations) * double(i)));
        host.processEvents();
    }
    host.setProgressWidth(0.0f);
}

bool AddCone(LandscapeDocument& doc, ConePoint centre, ConePoint low, ConePoint high, float coneHeight) {
    low.x = std::max(low.x, 0.0f);
    low.y = std::max(low.y, 0.0f);
    high.x = std::min(high.x, float(kGrid - 1));
    high.y = std::min(high.y, float(kGrid - 1));
    const int16_t cx = GridCoordinate(centre.x);
    const int16_t cy = GridCoordinate(centre.y);
    const double radius = GetGridDistance(cx, cy, GridCoordinate(low.x), cy);
    if (radius == 0.0) return false;
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights(GridRegion::Clipped(GridCoordinate(low.x), GridCoordinate(low.y),
                                                                GridCoordinate(high.x), GridCoordinate(high.y)));
    for (int16_t x = GridCoordinate(low.x); x <= GridCoordinate(high.x); ++x) {
        for (int16_t y = GridCoordinate(low.y); y <= GridCoordinate(high.y); ++y) {
            const double t = (radius - GetGridDistance(x, y, cx, cy)) / radius;
            const double v = BLEND(0.0, coneHeight, t);
            if (v > 0.0) cells.height(x, y) = static_cast<float>(double(cells.height(x, y)) + v);
        }
    }
    return true;
}

} // namespace orvalis::editor
