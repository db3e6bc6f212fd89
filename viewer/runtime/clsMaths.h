#pragma once
// The viewer's maths object: whole-degree trigonometry tables, small vector constructors,
// blending, distances, the camera-cone visibility test, normals and height sampling.
// Angle parameters taken by reference are wrapped in place, as callers rely on.
#include <array>
#include <cstdint>

#include "shared/Vector.h"

namespace orvalis::viewer {

class clsMaths {
  public:
    void GenerateSINCOSlookupTable();
    void GenerateUnitCircle();

    // Theta is turned into radians in place.
    Vector2 GetVectorFromAngle(double& Theta) const;
    // One wrap step each way: valid for -360..719.
    Vector3 UnitCircle(int16_t& Angle) const;
    float GetSin(int16_t& Angle) const;
    float GetCos(int16_t& Angle) const;
    // By-value forms for callers that do not keep the wrapped angle.
    Vector3 UnitCircleOf(int16_t Angle) const { return UnitCircle(Angle); }
    float SinOf(int16_t Angle) const { return GetSin(Angle); }
    float CosOf(int16_t Angle) const { return GetCos(Angle); }

    static int32_t GetRGB(int32_t RGBVal, int16_t ChannelNum);
    static Vector3 MakeVector(float X, float Y, float Z) { return {X, Y, Z}; }
    static Vector2 MakeVector2D(float X, float Y) { return {X, Y}; }
    static Vector4 MakeVector4D(float X, float Y, float Z, float W) { return {X, Y, Z, W}; }
    // Milliseconds since an arbitrary start, wrapping like a 32-bit tick count.
    static int32_t GetTime();
    static float BLEND(float A, float B, float v);
    static double FindHeightInQuad(float H0, float H1, float H2, float H3, float pX, float pY);
    static float GetDist2D(float X1, float Y1, float X2, float Y2);
    // 0 when the distance is not a finite 32-bit value.
    static float GetDist3D(float X1, float Y1, float Z1, float X2, float Y2, float Z2);
    static int32_t FtoDW(float f);
    static int32_t FloatToDWord(float f) { return FtoDW(f); }
    static Vector3 CalculateNormal(Vector3 p0, Vector3 p1, Vector3 p2);

    // Points are (world x, world z).
    bool GetPointVisibility(Vector2 CamPos, float CamAng, float DrawDepth, Vector2 PointToTest, float DPGreaterThan,
                            bool IsWater) const;
    bool CheckPointVisible(Vector2 CamPos, float CamAng, float DrawDepth, Vector2 PointToTest,
                           float DPGreaterThan) const {
        return GetPointVisibility(CamPos, CamAng, DrawDepth, PointToTest, DPGreaterThan, false);
    }

  private:
    static double GetLarger(double a, double b) { return b > a ? b : a; }

    std::array<Vector3, 360> unitCircle_{};
    std::array<float, 360> sine_{};
    std::array<float, 360> cosine_{};
};

} // namespace orvalis::viewer
