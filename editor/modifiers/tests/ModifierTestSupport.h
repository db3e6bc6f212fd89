#pragma once
// Test doubles for the modifier tests: a generator that plays back given draws and a host that
// records what it is told.
#include <cstddef>
#include <vector>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"
#include "editor/document/Random.h"

namespace orvalis::editor::testing {

// Plays `draws` in order and then keeps repeating the last one; counts re-seeds.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<float> draws, int* reseeds = nullptr)
        : draws_(std::move(draws)), reseeds_(reseeds) {}
    float draw() override {
        const float value = draws_[next_ < draws_.size() ? next_ : draws_.size() - 1];
        ++next_;
        return value;
    }
    void reseedWith(float) override {
        if (reseeds_) ++*reseeds_;
    }

  private:
    std::vector<float> draws_;
    std::size_t next_ = 0;
    int* reseeds_;
};

// One call the modifier made on the host, in order.
struct HostCall {
    bool isEvents = false;
    float width = 0.0f;
};

class RecordingHost final : public EditorHost {
  public:
    void setProgressWidth(float pixels) override { calls.push_back({false, pixels}); }
    void processEvents() override { calls.push_back({true, 0.0f}); }
    void presentPreview(const PreviewImage&) override { ++previews; }

    std::vector<float> widths() const {
        std::vector<float> result;
        for (const HostCall& c : calls)
            if (!c.isEvents) result.push_back(c.width);
        return result;
    }
    int eventCount() const {
        int n = 0;
        for (const HostCall& c : calls) n += c.isEvents ? 1 : 0;
        return n;
    }

    std::vector<HostCall> calls;
    int previews = 0;
};

inline void Fill(LandscapeDocument& doc, float value) {
    auto changes = doc.beginChanges();
    for (auto& c : changes.heights()) c.height = value;
}

// Heights 0..200 in steps of 0.5 with no regular pattern along either axis.
inline void FillRugged(LandscapeDocument& doc) {
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights();
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) cells.height(x, y) = static_cast<float>((x * 7 + y * 13 + x * y) % 401) * 0.5f;
}

inline std::vector<float> Heights(const LandscapeDocument& doc) {
    std::vector<float> h;
    h.reserve(doc.Landscape().size());
    for (const auto& c : doc.Landscape()) h.push_back(c.height);
    return h;
}

inline void UseScript(LandscapeDocument& doc, std::vector<float> draws, int* reseeds = nullptr) {
    doc.setRandomSource(std::make_unique<ScriptedRandom>(std::move(draws), reseeds));
}

inline void UseSeed(LandscapeDocument& doc, uint64_t seed) {
    doc.setRandomSource(std::make_unique<EditorRandom>(seed));
}

} // namespace orvalis::editor::testing
