#include "editor/document/Random.h"

#include <bit>

namespace orvalis::editor {

EditorRandom::EditorRandom() : engine_(std::random_device{}()) {}

EditorRandom::EditorRandom(uint64_t seed) { this->seed(seed); }

void EditorRandom::seed(uint64_t seed) {
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    engine_.seed(sequence);
}

float EditorRandom::draw() {
    // 24 random bits fill a float's mantissa exactly, so the result is uniform and below 1.
    return static_cast<float>(engine_() >> 8) * 0x1p-24f;
}

void EditorRandom::reseedWith(float value) {
    // Mix the drawn value into the running state rather than replacing it, so that re-seeding
    // with a value seen before never replays an earlier sequence.
    const uint32_t a = static_cast<uint32_t>(engine_());
    const uint32_t b = static_cast<uint32_t>(engine_());
    std::seed_seq sequence{std::bit_cast<uint32_t>(value), a, b};
    engine_.seed(sequence);
}

} // namespace orvalis::editor
