#pragma once
// The device vocabulary the engine speaks: codes and records shaped after the fixed-function
// pipeline the viewer was designed for, so engine code reads like the states it sets.
#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace orvalis::viewer {

// Vertex layouts, by their flexible-vertex-format codes.
enum class VertexFormat : uint32_t {
    Terrain = 0x112,     // position, normal, tu/tv
    Water = 0x192,       // position, normal, specular ARGB, tu/tv
    Transformed = 0x1C4, // x, y, z, rhw, colour, specular, tu/tv
};

enum class PrimitiveType : uint8_t { TriangleList = 4, TriangleStrip = 5 };
enum class TransformKind : uint8_t { World, View, Projection };
enum class CullMode : uint8_t { None = 1, Clockwise = 2, CounterClockwise = 3 };
enum class FillMode : uint8_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class FogMode : uint8_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
enum class TextureFilter : uint8_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };
// How texture coordinates outside 0..1 (and filtering at the very edge) find texels: Wrap repeats
// the picture, Clamp keeps to its edge texels, so a picture's edge never blends with its opposite one.
enum class TextureAddress : uint8_t { Wrap = 1, Clamp = 3 };
enum class TextureOp : uint8_t { Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4 };
enum class BlendFactor : uint8_t {
    Zero = 1,
    One = 2,
    SrcColour = 3,
    InvSrcColour = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColour = 9,
    InvDestColour = 10,
};

// Surface format codes as the setup window stores them.
namespace SurfaceFormat {
inline constexpr int32_t Unknown = 0;
inline constexpr int32_t R8G8B8 = 20;
inline constexpr int32_t A8R8G8B8 = 21;
inline constexpr int32_t X8R8G8B8 = 22;
inline constexpr int32_t R5G6B5 = 23;
inline constexpr int32_t X1R5G5B5 = 24;
inline constexpr int32_t A1R5G5B5 = 25;
inline constexpr int32_t D32 = 71;
inline constexpr int32_t D24X8 = 77;
inline constexpr int32_t D16 = 80;
inline constexpr int32_t DXT1 = 0x31545844;
} // namespace SurfaceFormat

// Device creation behaviour codes.
namespace Behaviour {
inline constexpr uint32_t PureDevice = 16;
inline constexpr uint32_t SoftwareVertexProcessing = 32;
inline constexpr uint32_t HardwareVertexProcessing = 64;
} // namespace Behaviour

namespace ClearFlags {
inline constexpr uint32_t Target = 1;
inline constexpr uint32_t ZBuffer = 2;
inline constexpr uint32_t Stencil = 4;
} // namespace ClearFlags

inline constexpr uint32_t CapsCanCalibrateGamma = 0x100000;

struct ColourValue {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Material {
    ColourValue diffuse, ambient, specular, emissive;
    float power = 0;
};

// One directional light; the only kind the viewer uses.
struct DirectionalLight {
    ColourValue diffuse, specular, ambient;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

struct DeviceViewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
    bool operator==(const DeviceViewport&) const = default;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DeviceCaps {
    uint32_t caps2 = 0;
    uint32_t maxAnisotropy = 1;
    bool compressedDxt1 = false;
    int multisampleCount = 0; // samples of the back buffer, 0 without multisampling
};

// Render states with the values a freshly created device starts with.
struct RenderStates {
    bool zEnable = false;
    bool lighting = true;
    bool specularEnable = false;
    bool localViewer = true;
    bool fogEnable = false;
    bool rangeFogEnable = false;
    bool alphaBlendEnable = false;
    bool multisampleAntialias = true;
    FogMode fogVertexMode = FogMode::None;
    FogMode fogTableMode = FogMode::None;
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    uint32_t fogColour = 0;
    uint32_t ambient = 0;
    CullMode cull = CullMode::CounterClockwise;
    FillMode fill = FillMode::Solid;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor destBlend = BlendFactor::Zero;
    // Pushes filled polygons back in depth: `depthBias` steps of the depth buffer's resolution
    // plus `slopeScaleDepthBias` times the polygon's depth slope. Zero for both: no offset.
    float depthBias = 0.0f;
    float slopeScaleDepthBias = 0.0f;
};

// Texture stage 0, the only stage the viewer uses.
struct TextureStageState {
    TextureFilter magFilter = TextureFilter::Point;
    TextureFilter minFilter = TextureFilter::Point;
    uint32_t maxAnisotropy = 1;
    TextureAddress address = TextureAddress::Wrap;
    TextureOp colourOp = TextureOp::Modulate;
    TextureOp alphaOp = TextureOp::SelectArg1;
    bool operator==(const TextureStageState&) const = default;
};

struct FrameStats {
    uint32_t drawCalls = 0;
    uint32_t triangles = 0;
};

// 256 entries per channel, 0..65535 for full intensity.
struct GammaRamp {
    std::array<uint16_t, 256> red{}, green{}, blue{};
    static GammaRamp Identity();
};

inline GammaRamp GammaRamp::Identity() {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint16_t>(i * 257);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = v;
    }
    return ramp;
}

inline constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline glm::vec4 ArgbToVec4(uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

} // namespace orvalis::viewer
