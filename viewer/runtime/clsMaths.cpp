/*
 * Provides table-based trigonometry in whole degrees, distances and a camera visibility test. Both
 * Generate methods must run before the lookups, because the tables start out as zeros. A lookup
 * wraps its angle by one turn at most, writes it back to the caller's variable and then checks the
 * range. The visibility test builds on the unit circle table and the 2D distance.
 */
#include "viewer/runtime/clsMaths.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

#include "shared/Geometry.h"
#include "shared/Numeric.h"
#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

namespace {
const double kDegreesToRadians = 4.0 * std::atan(1.0) / 180.0;
// The lookup tables' factor, as the 32-bit float nearest to 0.017453292.
constexpr float kTableFactor = 0.017453292f;
// Angles beyond one wrap step are outside the tables.
template <class Table> auto TableEntry(const Table& table, int16_t angle) {
    // The check runs after the single wrap step, so 719 becomes 359 and passes, while 720 becomes
    // 360 and raises the error.
    if (angle < 0 || angle > 359) throw RuntimeError(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
    return table[static_cast<size_t>(angle)];
}
} // namespace

void clsMaths::GenerateSINCOSlookupTable() {
    for (int i = 0; i < 360; ++i) {
        // The 32-bit factor is widened before multiplying, so these entries can differ slightly
        // from those of the unit circle, which uses the double factor.
        const double angle = i * static_cast<double>(kTableFactor);
        sine_[i] = static_cast<float>(std::sin(angle));
        cosine_[i] = static_cast<float>(std::cos(angle));
    }
}

void clsMaths::GenerateUnitCircle() {
    for (int i = 0; i < 360; ++i) {
        const double angle = i * kDegreesToRadians;
        unitCircle_[i] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f};
    }
}

Vector2 clsMaths::GetVectorFromAngle(double& Theta) const {
    // The caller's variable now holds radians, so passing it in again without resetting it would
    // convert it twice.
    Theta = Theta * kDegreesToRadians;
    return {static_cast<float>(std::cos(Theta)), static_cast<float>(std::sin(Theta))};
}

Vector3 clsMaths::UnitCircle(int16_t& Angle) const {
    if (Angle > 359) Angle = static_cast<int16_t>(Angle - 360);
    if (Angle < 0) Angle = static_cast<int16_t>(Angle + 360);
    return TableEntry(unitCircle_, Angle);
}

namespace {
void WrapTableAngle(int16_t& Angle) {
    if (Angle < 0) Angle = static_cast<int16_t>(Angle + 360);
    if (Angle > 359) Angle = static_cast<int16_t>(Angle - 360);
}
} // namespace

float clsMaths::GetSin(int16_t& Angle) const {
    WrapTableAngle(Angle);
    return TableEntry(sine_, Angle);
}

float clsMaths::GetCos(int16_t& Angle) const {
    WrapTableAngle(Angle);
    return TableEntry(cosine_, Angle);
}

int32_t clsMaths::GetRGB(int32_t RGBVal, int16_t ChannelNum) {
    if (ChannelNum < 1) throw RuntimeError(ErrorNumber::DivisionByZero, "Division by zero");
    if (ChannelNum > 4) return 0; // the divisor exceeds every 32-bit value
    return ColourChannel(RGBVal, ChannelNum);
}

int32_t clsMaths::GetTime() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Going through unsigned keeps the low 32 bits, so the count runs from 2147483647 on to
    // -2147483648. Intervals need wrapping subtraction.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

float clsMaths::BLEND(float A, float B, float v) { return static_cast<float>(Blend(A, B, v)); }

double clsMaths::FindHeightInQuad(float H0, float H1, float H2, float H3, float pX, float pY) {
    return orvalis::FindHeightInQuad(H0, H1, H2, H3, pX, pY, DiagonalBlend::Float32);
}

float clsMaths::GetDist2D(float X1, float Y1, float X2, float Y2) {
    // Widening before the subtraction keeps the squares in range: a difference of 1e30 squares to
    // 1e60, far too large for a float.
    const double dx = double(X1) - X2, dy = double(Y1) - Y2;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float clsMaths::GetDist3D(float X1, float Y1, float Z1, float X2, float Y2, float Z2) {
    const double dx = double(X1) - X2, dy = double(Y1) - Y2, dz = double(Z1) - Z2;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Tested before the cast, since converting a double beyond the float range is undefined.
    if (!std::isfinite(distance) || distance > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(distance);
}

// Copies the bit pattern without converting the value: 1.0f gives 0x3F800000, which is 1065353216.
int32_t clsMaths::FtoDW(float f) { return std::bit_cast<int32_t>(f); }

Vector3 clsMaths::CalculateNormal(Vector3 p0, Vector3 p1, Vector3 p2) { return orvalis::CalculateNormal(p0, p1, p2); }

bool clsMaths::GetPointVisibility(Vector2 CamPos, float CamAng, float DrawDepth, Vector2 PointToTest,
                                  float DPGreaterThan, bool IsWater) const {
    const Vector2 d = Normalise(PointToTest - CamPos);
    // The camera angle is cut to whole degrees and gets one wrap step, so an angle still outside
    // 0..359 after that raises the subscript error.
    const Vector3 facing = UnitCircleOf(static_cast<int16_t>(RoundToInt32(CamAng)));
    const float dp = Dot(Vector2{facing.x, facing.y}, d);
    const float distance = GetDist2D(PointToTest.x, PointToTest.y, CamPos.x, CamPos.y);
    if (dp > DPGreaterThan) return distance <= DrawDepth;
    // Just outside the cone, points still count as visible up to 20 units away, with a wider band
    // for water. With a limit of 0.5, a dp of 0.32 passes for water (above 0.315) but not for
    // other points (0.335).
    const float margin = IsWater ? 0.185f : 0.165f;
    if (dp > DPGreaterThan - margin) return distance <= 20.0f;
    return false;
}

} // namespace orvalis::viewer
