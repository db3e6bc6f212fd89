#pragma once
// The editor's one random source: uniform draws in [0, 1) of single precision.
#include <cstdint>
#include <random>

namespace orvalis::editor {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual float draw() = 0;
    // Starts a new sequence determined by `value` (the modifiers re-seed with a drawn value).
    virtual void reseedWith(float value) = 0;
};

class EditorRandom final : public RandomSource {
  public:
    EditorRandom();                       // seeded from the system's entropy
    explicit EditorRandom(uint64_t seed); // a reproducible sequence

    void seed(uint64_t seed);
    float draw() override;
    void reseedWith(float value) override;

  private:
    std::mt19937 engine_;
};

} // namespace orvalis::editor
