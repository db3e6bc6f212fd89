#pragma once
// Small pieces the modifier sources share: progress reporting, rounding and fast access to the
// random source.

#include "editor/document/EditorHost.h"
#include "editor/document/Landscape.h"
#include "editor/document/Random.h"

namespace orvalis::editor::detail {

// Runs `body` with the editor's own generator by its concrete type when that is the source, so the
// draws of the million-step loops are direct calls; any other source goes through the interface.
template <class Body> void WithRandom(RandomSource& source, Body&& body) {
    if (auto* own = dynamic_cast<EditorRandom*>(&source)) {
        body(*own);
    } else {
        body(source);
    }
}

using orvalis::RoundNonNegative;

// Bar width after iteration i (from 0) of n.
inline float IterationProgress(int i, int n) { return static_cast<float>(double(i) / double(n) * 500.0); }

// Sets every height to op(height, x, y), then reports the columns one by one as a column sweep
// does (width x after column x, with event processing if asked, and 0 at the end). The rule is per
// cell, so the order is free: rows run outer, reading memory in order.
template <class Op> void SweepAllColumns(LandscapeCell* cells, EditorHost& host, bool letEventsRun, Op op) {
    for (int y = 0; y < kGrid; ++y) {
        LandscapeCell* row = cells + CellIndex(0, y);
        for (int x = 0; x < kGrid; ++x) row[x].height = op(row[x].height, x, y);
    }
    for (int x = 0; x < kGrid; ++x) {
        host.setProgressWidth(static_cast<float>(x));
        if (letEventsRun) host.processEvents();
    }
    host.setProgressWidth(0.0f);
}

} // namespace orvalis::editor::detail
