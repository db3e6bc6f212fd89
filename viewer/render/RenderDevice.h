#pragma once
// The one interface through which the engine draws. GlDevice implements it over OpenGL 3.3;
// tests may implement it with a recording fake.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "shared/Result.h"
#include "viewer/render/DeviceTypes.h"

namespace orvalis::viewer {

class Texture {
  public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int32_t Format() const = 0; // the format the texels are kept in
};
using TexturePtr = std::shared_ptr<Texture>;

class VertexBuffer {
  public:
    virtual ~VertexBuffer() = default;
    virtual VertexFormat Format() const = 0;
    virtual uint32_t VertexCount() const = 0;
};

class IndexBuffer {
  public:
    virtual ~IndexBuffer() = default;
    virtual uint32_t IndexCount() const = 0;
};

class Font {
  public:
    virtual ~Font() = default;
};

// A texture image already decoded and converted: texels as 32-bit ARGB, plus the format they
// are to be kept in on the device.
struct TextureImage {
    QImage argb; // Format_ARGB32, width × height
    int32_t format = SurfaceFormat::A8R8G8B8;
    std::vector<uint8_t> dxt1Blocks = {}; // argb already compressed (DXT1 only), made ahead off the GL thread
};

// Level 0 of a texture made by CreateTexture(width, height, format), as bytes for reading and writing.
struct LockedRect {
    std::span<uint8_t> bits;
    int pitch = 0;
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    virtual DeviceCaps GetDeviceCaps() const = 0;
    virtual DeviceViewport GetViewport() const = 0;
    virtual void SetViewport(const DeviceViewport& viewport) = 0;

    // Matrices act on column vectors (glm's convention); a left-handed view space looking along +z.
    virtual void SetTransform(TransformKind kind, const glm::mat4& matrix) = 0;
    virtual glm::mat4 GetTransform(TransformKind kind) const = 0;

    virtual void SetRenderStates(const RenderStates& states) = 0;
    virtual const RenderStates& GetRenderStates() const = 0;
    virtual void SetTextureStage(const TextureStageState& stage) = 0;
    virtual const TextureStageState& GetTextureStage() const = 0;
    virtual void SetTexture(TexturePtr texture) = 0; // stage 0; null clears it
    virtual void SetMaterial(const Material& material) = 0;
    virtual void SetLight(const DirectionalLight& light) = 0;
    virtual void LightEnable(bool enable) = 0;
    virtual void SetGammaRamp(const GammaRamp& ramp) = 0;
    virtual void SetVertexShader(VertexFormat format) = 0;

    virtual Result<TexturePtr> CreateTexture(const TextureImage& image) = 0;
    virtual Result<TexturePtr> CreateTexture(int width, int height, int32_t format) = 0;
    virtual Result<LockedRect> LockRect(Texture& texture) = 0;
    virtual Result<void> UnlockRect(Texture& texture) = 0;

    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(VertexFormat format,
                                                             std::span<const std::byte> vertices) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::span<const uint32_t> indices) = 0;
    // Replaces the contents of a buffer, for index lists rebuilt every frame.
    virtual void UpdateIndexBuffer(IndexBuffer& buffer, std::span<const uint32_t> indices) = 0;

    // Draws from client memory in the current vertex format.
    virtual void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) = 0;
    // The same through `indices` into `vertexCount` vertices; an index past them draws nothing.
    virtual void DrawStreamedIndexed(PrimitiveType type, uint32_t vertexCount, uint32_t primitiveCount,
                                     const uint32_t* indices, const void* vertices, uint32_t stride) = 0;
    // Draws indexCount indices from firstIndex on as a triangle list.
    virtual void DrawIndexed(const VertexBuffer& vertices, const IndexBuffer& indices, uint32_t firstIndex,
                             uint32_t indexCount) = 0;
    // The same indices once per world matrix, each instance as DrawIndexed draws it with that matrix
    // as the world transform (the device's own world transform is not used); one call.
    virtual void DrawIndexedInstanced(const VertexBuffer& vertices, const IndexBuffer& indices, uint32_t firstIndex,
                                      uint32_t indexCount, std::span<const glm::mat4> worlds) = 0;

    virtual std::unique_ptr<Font> CreateFont(const std::string& family, int pointSize, bool bold) = 0;
    // Draws one line into the rectangle (top-left aligned, clipped); the colour's alpha blends.
    virtual void DrawText(Font& font, std::string_view text, const Rect& rect, uint32_t argb) = 0;

    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Present() = 0;

    // What the last Present showed, top row first, at the back buffer's size. A device that
    // presents into a window makes it again from the back buffer, so it answers an empty image
    // once the next frame has begun to draw.
    virtual QImage ReadPresentedImage() = 0;
    // Counts of the frame in progress, and of the last presented one.
    virtual FrameStats CurrentFrameStats() const = 0;
    virtual FrameStats LastFrameStats() const = 0;
    // Presents so far, and whether nothing has been cleared or drawn since the last one.
    virtual uint64_t PresentCount() const = 0;
    virtual bool BackBufferUntouched() const = 0;
    // How many presents ago the untouched back buffer's picture was shown: 1 when it holds the last
    // one, 2 when it holds the one before (the device copies the last one back before anything
    // is drawn over part of it), 0 when unknown. AcceptBackBufferAsIs skips that copy: the caller
    // then redraws everything that differs from the older picture.
    virtual int BackBufferAge() const = 0;
    virtual void AcceptBackBufferAsIs() = 0;
};

} // namespace orvalis::viewer
