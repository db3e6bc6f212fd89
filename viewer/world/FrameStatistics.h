#pragma once
// The statistics lines drawn in the status window.
#include <cstdint>
#include <optional>
#include <string>

#include "viewer/world/FrameCulling.h"

namespace orvalis::viewer {

struct FrameCounts {
    int32_t cellsDrawn = 0;
    int32_t waterDrawn = 0;
    int32_t objectsDrawn = 0;
    int32_t objectsCulled = 0;
};

struct TextRectangle {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct StatisticsLine {
    std::string text;
    TextRectangle rect;
};

struct FrameStatistics {
    StatisticsLine fps;
    StatisticsLine tiles;
    StatisticsLine culled;
    std::optional<StatisticsLine> objects; // only when there were objects
};

// `statusY` is the y of the status window's first vertex.
FrameStatistics MakeFrameStatistics(float FPS, const FrameCounts& counts, const CullingRanges& ranges, float statusY);

} // namespace orvalis::viewer
