/*
 * Turns one frame's counts into finished lines of text, each paired with the rectangle it is drawn
 * in. RectBelow ties the rectangles to the status window's current y, so the text slides along
 * with it.
 */
#include "viewer/world/FrameStatistics.h"

#include "shared/Numeric.h"
#include "viewer/runtime/NumberFormat.h"

namespace orvalis::viewer {

namespace {
TextRectangle RectBelow(float statusY, int32_t left, float top, int32_t right, float bottom) {
    return {left, RoundToInt32(statusY + top), right, RoundToInt32(statusY + bottom)};
}
} // namespace

FrameStatistics MakeFrameStatistics(float FPS, const FrameCounts& counts, const CullingRanges& ranges, float statusY) {
    const int32_t drawn = counts.cellsDrawn + counts.waterDrawn;
    // The share is of the candidates, not of the whole world: 250 drawn out of 1000 candidates
    // gives 75 percent culled.
    const double culled = 100.0 - static_cast<double>(drawn) / ranges.CandidateCount() * 100.0;
    FrameStatistics stats;
    stats.fps = {"FPS: " + FormatSingle(FPS), RectBelow(statusY, 8, 8, 108, 23)};
    stats.tiles = {"Tiles: " + std::to_string(drawn) + " (" + std::to_string(4 * drawn) + " vertices)",
                   RectBelow(statusY, 8, 25, 300, 40)};
    stats.culled = {"Culled: " + FormatFixed(culled, 2, 1) + "%", RectBelow(statusY, 8, 42, 300, 57)};
    const int32_t objects = counts.objectsDrawn + counts.objectsCulled;
    // Without objects the line stays unset, which also keeps 0 / 0 out of the share below.
    if (objects > 0) {
        const double share = static_cast<double>(counts.objectsDrawn) / objects * 100.0;
        stats.objects =
            StatisticsLine{"Objects: " + std::to_string(counts.objectsDrawn) + " (" + FormatFixed(share, 1, 2) + "%)",
                           RectBelow(statusY, 5, 59, 350, 74)};
    }
    return stats;
}

} // namespace orvalis::viewer
