// Modifiers that apply one rule to every cell.
#include <array>
#include <cmath>

#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/ModifierSupport.h"

namespace orvalis::editor {
namespace {

// Draws are taken column by column (x outer, y inner), the order the noise is defined in.
template <class Source> void AddNoise(LandscapeCell* cells, Source& random, double amount, EditorHost& host) {
    for (int x = 0; x < kGrid; ++x) {
        for (int y = 0; y < kGrid; ++y) {
            float& h = cells[CellIndex(x, y)].height;
            h = static_cast<float>(double(h) + double(random.draw()) * amount);
        }
        host.setProgressWidth(static_cast<float>(x));
    }
    host.setProgressWidth(0.0f);
}

} // namespace

void RandomNoise(LandscapeDocument& doc, double amount, EditorHost& host) {
    auto changes = doc.beginChanges();
    detail::WithRandom(doc.random(), [&](auto& random) { AddNoise(changes.heights().data(), random, amount, host); });
}

void SetBaseLevel(LandscapeDocument& doc, double level, EditorHost& host) {
    const float base = static_cast<float>(level);
    auto changes = doc.beginChanges();
    detail::SweepAllColumns(changes.heights().data(), host, false,
                            [base](float h, int, int) { return GetLarger(h, base); });
}

void SetHeight(LandscapeDocument& doc, double level, EditorHost& host) {
    const float flat = static_cast<float>(level);
    auto changes = doc.beginChanges();
    detail::SweepAllColumns(changes.heights().data(), host, false, [flat](float, int, int) { return flat; });
}

void SineWave(LandscapeDocument& doc, float amplitude, float frequency, EditorHost& host) {
    // A·sin(f·i) is the same for column i and row i, so one table serves both axes.
    std::array<double, kGrid> wave;
    for (int i = 0; i < kGrid; ++i) wave[i] = double(amplitude) * std::sin(double(frequency) * i);
    auto changes = doc.beginChanges();
    detail::SweepAllColumns(changes.heights().data(), host, false, [&wave](float h, int x, int y) {
        // BLEND(0, 255, t) for the finite t here: t·255, with a zero always positive (+ 0.0 does
        // exactly that and nothing else).
        const float pattern = static_cast<float>(wave[x] * wave[y] * 255.0 + 0.0);
        return GetLarger(h, pattern);
    });
}

} // namespace orvalis::editor
