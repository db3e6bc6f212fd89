#include "viewer/world/WaterAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "shared/Numeric.h"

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

#if defined(__SSE2__)
// The records of the tile's four vertices, as FrameIndex gives them, one lane each.
__m128i FrameIndices(const WaterTile& tile) {
    const auto& v = tile.vertices;
    // RecordIndex four lanes at a time while every half is below 2^22; the clamp is done on the
    // whole-number floats, which are exact there.
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 hx = _mm_mul_ps(_mm_setr_ps(v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x), half);
    const __m128 hz = _mm_mul_ps(_mm_setr_ps(v[0].position.z, v[1].position.z, v[2].position.z, v[3].position.z), half);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 limit = _mm_set1_ps(4194304.0f);
    const __m128 small =
        _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(hx, magnitude), limit), _mm_cmplt_ps(_mm_and_ps(hz, magnitude), limit));
    if (_mm_movemask_ps(small) == 15) {
        const __m128 rounder = _mm_set1_ps(12582912.0f), zero = _mm_setzero_ps();
        const __m128 last = _mm_set1_ps(static_cast<float>(kWaterGridSize - 1));
        const __m128 rx = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_add_ps(hx, rounder), rounder), zero), last);
        const __m128 rz = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_add_ps(hz, rounder), rounder), zero), last);
        const __m128 index = _mm_add_ps(_mm_mul_ps(rz, _mm_set1_ps(static_cast<float>(kWaterGridSize))), rx);
        return _mm_cvttps_epi32(index);
    }
    return _mm_setr_epi32(static_cast<int32_t>(FrameIndex(v[0])), static_cast<int32_t>(FrameIndex(v[1])),
                          static_cast<int32_t>(FrameIndex(v[2])), static_cast<int32_t>(FrameIndex(v[3])));
}
#else
// The records of the tile's four vertices, as FrameIndex gives them.
void FrameIndices(const WaterTile& tile, int32_t (&indices)[4]) {
    for (size_t k = 0; k < 4; ++k) indices[k] = static_cast<int32_t>(FrameIndex(tile.vertices[k]));
}
#endif

#if !defined(__SSE2__)
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}
#endif
} // namespace

void AnimateWaterTile(WaterTile& tile, const std::vector<WaterFrame>& WaterFrames, WaterPhase& phase,
                      int32_t WaterPeriod, int32_t now) {
    WaterAnimator(WaterFrames, phase, WaterPeriod).Animate(tile, now);
}

void WaterAnimator::Animate(WaterTile& tile, int32_t now) {
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(phase_.WaterPhaseStart));
    if (!blend_.valid || blend_.now != now || blend_.phaseStart != phase_.WaterPhaseStart ||
        blend_.rising != phase_.WaterRising) {
        // A zero period cannot divide: t keeps its start value, as the animation skips a failing step.
        float t = period_ != 0 ? static_cast<float>(static_cast<double>(elapsed) / period_) : 0.0f;
        if (phase_.WaterRising) t = 1.0f - t;
        blend_ = {now, phase_.WaterPhaseStart, phase_.WaterRising, true, t};
    }
    if (frames_.size() == size_t(kWaterGridSize) * kWaterGridSize) {
        const float t = blend_.t;
        const WaterFrame* frames = frames_.data();
        const double td = t, rest = 1.0 - td;
#if defined(__SSE2__)
        // The same operations lane by lane, with every conversion writing a whole register: the
        // scalar float-to-double conversions would each wait on the register's previous contents.
        static_assert(offsetof(WaterFrame, highHeight) == 4 && offsetof(WaterFrame, lowNormal) == 8 &&
                      offsetof(WaterFrame, highNormal) == 20 && sizeof(WaterFrame) == 32);
        const __m128i indices = FrameIndices(tile);
        const __m128d weights = _mm_setr_pd(rest, td);
        const __m128 tv = _mm_set1_ps(t);
        const auto animate = [&](WaterVertex& v, int32_t index) {
            const float* record = reinterpret_cast<const float*>(&frames[index]);
            const __m128d heights = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(record))));
            const __m128d products = _mm_mul_pd(weights, heights);
            const __m128d sum = _mm_add_sd(products, _mm_unpackhi_pd(products, products));
            v.position.y = _mm_cvtss_f32(_mm_cvtpd_ps(sum));
            const __m128 low = _mm_loadu_ps(record + 2);   // lowNormal, highNormal.x
            const __m128 upper = _mm_loadu_ps(record + 4); // lowNormal.z, highNormal
            const __m128 high = _mm_shuffle_ps(upper, upper, _MM_SHUFFLE(3, 3, 2, 1));
            const __m128 normal = _mm_add_ps(low, _mm_mul_ps(tv, _mm_sub_ps(high, low)));
            _mm_storel_pi(reinterpret_cast<__m64*>(&v.normal.x), normal);
            _mm_store_ss(&v.normal.z, _mm_movehl_ps(normal, normal));
        };
        // The indices leave the register lane by lane: read back through memory, each would wait
        // for the whole store.
        const auto lowPair = static_cast<uint64_t>(_mm_cvtsi128_si64(indices));
        const auto highPair = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(indices, indices)));
        animate(tile.vertices[0], static_cast<int32_t>(lowPair & 0xFFFFFFFFu));
        animate(tile.vertices[1], static_cast<int32_t>(lowPair >> 32));
        animate(tile.vertices[2], static_cast<int32_t>(highPair & 0xFFFFFFFFu));
        animate(tile.vertices[3], static_cast<int32_t>(highPair >> 32));
#else
        int32_t indices[4];
        FrameIndices(tile, indices);
        for (size_t k = 0; k < 4; ++k) {
            WaterVertex& v = tile.vertices[k];
            const WaterFrame& frame = frames[indices[k]];
            v.position.y = static_cast<float>(rest * frame.lowHeight + td * frame.highHeight);
            v.normal = Lerp(frame.lowNormal, frame.highNormal, t);
        }
#endif
    }
    if (elapsed >= period_) {
        phase_.WaterPhaseStart = now;
        phase_.WaterRising = !phase_.WaterRising;
    }
}

} // namespace orvalis::viewer
