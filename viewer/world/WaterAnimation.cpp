#include "viewer/world/WaterAnimation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "shared/Numeric.h"
#include "shared/VectorClones.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvalis::viewer {

namespace {
// Half of a coordinate rounded (halves to even) and clamped to the records: x or z = 500 on the
// far edge would lie one past them.
int SlowRecordIndex(float coordinate) { return std::clamp(RoundToInt32(coordinate / 2.0), 0, kWaterGridSize - 1); }

// The same without the library call. Below 2^22 in magnitude, adding and taking away 1.5·2^23
// rounds to a whole number halves to even (in the default rounding mode), exactly as nearbyint;
// halving a float is exact apart from the tiniest values, which round to 0 either way. Anything
// larger, infinite or NaN takes the general path.
int RecordIndex(float coordinate) {
    const float half = coordinate * 0.5f;
    if (!(std::fabs(half) < 4194304.0f)) return SlowRecordIndex(coordinate);
    constexpr float kRounder = 12582912.0f;
    // Strict floating point keeps the two steps: they are no identity for the compiler to fold.
    const int rounded = static_cast<int>((half + kRounder) - kRounder);
    return std::clamp(rounded, 0, kWaterGridSize - 1);
}

size_t FrameIndex(const WaterVertex& v) {
    return static_cast<size_t>(RecordIndex(v.position.x) + kWaterGridSize * RecordIndex(v.position.z));
}

#if !defined(__SSE2__)
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}
#endif

// The blend of one vertex by t: the height in double precision, the normal in single.
struct VertexBlend {
    float t;
    double td, rest;
    explicit VertexBlend(float weight) : t(weight), td(weight), rest(1.0 - td) {}

    void operator()(WaterVertex& v, const WaterFrame& frame) const {
#if defined(__SSE2__)
        // The same operations lane by lane, with every conversion writing a whole register: the
        // scalar float-to-double conversions would each wait on the register's previous contents.
        static_assert(offsetof(WaterFrame, highHeight) == 4 && offsetof(WaterFrame, lowNormal) == 8 &&
                      offsetof(WaterFrame, highNormal) == 20 && sizeof(WaterFrame) == 32);
        const float* record = &frame.lowHeight;
        const __m128d heights = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(record))));
        const __m128d products = _mm_mul_pd(_mm_setr_pd(rest, td), heights);
        const __m128d sum = _mm_add_sd(products, _mm_unpackhi_pd(products, products));
        v.position.y = _mm_cvtss_f32(_mm_cvtpd_ps(sum));
        const __m128 low = _mm_loadu_ps(record + 2);   // lowNormal, highNormal.x
        const __m128 upper = _mm_loadu_ps(record + 4); // lowNormal.z, highNormal
        const __m128 high = _mm_shuffle_ps(upper, upper, _MM_SHUFFLE(3, 3, 2, 1));
        const __m128 normal = _mm_add_ps(low, _mm_mul_ps(_mm_set1_ps(t), _mm_sub_ps(high, low)));
        _mm_storel_pi(reinterpret_cast<__m64*>(&v.normal.x), normal);
        _mm_store_ss(&v.normal.z, _mm_movehl_ps(normal, normal));
#else
        v.position.y = static_cast<float>(rest * frame.lowHeight + td * frame.highHeight);
        v.normal = Lerp(frame.lowNormal, frame.highNormal, t);
#endif
    }
};

// FrameIndex for `count` vertices given by their x and z, or -1 where a coordinate needs the
// general path; true when any does. The quick path of RecordIndex with the clamp on whole numbers.
// No branches and no selects of floats, so the loop vectorises: a coordinate off the quick path is
// zeroed through its bits before it is rounded and converted.
ORVALIS_VECTOR_CLONES
bool QuickFrameIndices(const float* __restrict xs, const float* __restrict zs, int32_t* __restrict indices,
                       size_t count) {
    constexpr float kLimit = 4194304.0f, kRounder = 12582912.0f;
    int32_t slow = 0;
    for (size_t i = 0; i < count; ++i) {
        const float hx = xs[i] * 0.5f, hz = zs[i] * 0.5f;
        const int32_t quick = (std::fabs(hx) < kLimit) & (std::fabs(hz) < kLimit);
        const int32_t keep = -quick;
        const float qx = std::bit_cast<float>(std::bit_cast<int32_t>(hx) & keep);
        const float qz = std::bit_cast<float>(std::bit_cast<int32_t>(hz) & keep);
        const int32_t ix = std::clamp(static_cast<int32_t>((qx + kRounder) - kRounder), 0, kWaterGridSize - 1);
        const int32_t iz = std::clamp(static_cast<int32_t>((qz + kRounder) - kRounder), 0, kWaterGridSize - 1);
        indices[i] = ((ix + kWaterGridSize * iz) & keep) | (quick - 1);
        slow |= quick ^ 1;
    }
    return slow != 0;
}
} // namespace

void AnimateWaterTile(WaterTile& tile, const std::vector<WaterFrame>& WaterFrames, WaterPhase& phase,
                      int32_t WaterPeriod, int32_t now) {
    WaterAnimator(WaterFrames, phase, WaterPeriod).Animate(tile, now);
}

inline float WaterAnimator::Advance(int32_t now) {
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(phase_.WaterPhaseStart));
    if (!blend_.valid || blend_.now != now || blend_.phaseStart != phase_.WaterPhaseStart ||
        blend_.rising != phase_.WaterRising) {
        // A zero period cannot divide: t keeps its start value, as the animation skips a failing step.
        float t = period_ != 0 ? static_cast<float>(static_cast<double>(elapsed) / period_) : 0.0f;
        if (phase_.WaterRising) t = 1.0f - t;
        blend_ = {now, phase_.WaterPhaseStart, phase_.WaterRising, true, t};
    }
    if (elapsed >= period_) {
        phase_.WaterPhaseStart = now;
        phase_.WaterRising = !phase_.WaterRising;
    }
    return blend_.t;
}

void WaterAnimator::Animate(WaterTile& tile, int32_t now) {
    WaterTile* const one = &tile;
    Animate(std::span(&one, 1), std::span(&now, 1));
}

void WaterAnimator::Animate(std::span<WaterTile* const> tiles, std::span<const int32_t> ticks) {
    const bool records = frames_.size() == size_t(kWaterGridSize) * kWaterGridSize;
    const size_t count = std::min(tiles.size(), ticks.size());
    // A chunk of tiles at a time: the weights with the phase followed tile by tile, the records
    // of all their vertices in one vector pass, then the blending.
    constexpr size_t kChunk = 64;
    float weights[kChunk], xs[4 * kChunk], zs[4 * kChunk];
    int32_t indices[4 * kChunk];
    // A tile at the tick of the one before, when that one left the phase as it was, gets the same
    // weight and leaves the phase alone too: nothing Advance reads has changed.
    float weight = 0.0f;
    bool repeatable = false;
    int32_t lastTick = 0;
    for (size_t first = 0; first < count; first += kChunk) {
        const size_t n = std::min(kChunk, count - first);
        WaterTile* const* chunk = tiles.data() + first;
        for (size_t k = 0; k < n; ++k) {
            const int32_t tick = ticks[first + k];
            if (!repeatable || tick != lastTick) {
                const bool rising = phase_.WaterRising; // every switch of the half-period flips it
                weight = Advance(tick);
                repeatable = phase_.WaterRising == rising;
                lastTick = tick;
            }
            weights[k] = weight;
        }
        if (!records) continue;
        for (size_t k = 0; k < n; ++k)
            for (size_t v = 0; v < 4; ++v) {
                xs[4 * k + v] = chunk[k]->vertices[v].position.x;
                zs[4 * k + v] = chunk[k]->vertices[v].position.z;
            }
        if (QuickFrameIndices(xs, zs, indices, 4 * n))
            for (size_t i = 0; i < 4 * n; ++i)
                if (indices[i] < 0) indices[i] = static_cast<int32_t>(FrameIndex(chunk[i / 4]->vertices[i % 4]));
        const WaterFrame* frames = frames_.data();
        for (size_t k = 0; k < n; ++k) {
            const VertexBlend blend(weights[k]);
            const int32_t* index = indices + 4 * k;
            for (size_t v = 0; v < 4; ++v) blend(chunk[k]->vertices[v], frames[index[v]]);
        }
    }
}

} // namespace orvalis::viewer
