#pragma once
// The GL objects behind the device's textures, vertex buffers and index buffers.
#include <vector>

#include "viewer/render/GlObjects.h"
#include "viewer/render/RenderDevice.h"

namespace orvalis::viewer {

class GlTexture final : public Texture {
  public:
    GlTexture(GlObject name, int width, int height, int32_t format)
        : name_(std::move(name)), width_(width), height_(height), format_(format) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int32_t Format() const override { return format_; }
    GLuint name() const { return name_.name(); }
    // Level 0 kept in memory for textures made empty, so they can be locked.
    std::vector<uint8_t>& Shadow() { return shadow_; }

  private:
    GlObject name_;
    int width_, height_;
    int32_t format_;
    std::vector<uint8_t> shadow_;
};

class GlVertexBuffer final : public VertexBuffer {
  public:
    GlVertexBuffer(GlObject vao, GlObject vbo, VertexFormat format, uint32_t count)
        : vao_(std::move(vao)), vbo_(std::move(vbo)), format_(format), count_(count) {}
    VertexFormat Format() const override { return format_; }
    uint32_t VertexCount() const override { return count_; }
    GLuint vao() const { return vao_.name(); }

  private:
    GlObject vao_, vbo_;
    VertexFormat format_;
    uint32_t count_;
};

class GlIndexBuffer final : public IndexBuffer {
  public:
    GlIndexBuffer(GlObject buffer, uint32_t count) : buffer_(std::move(buffer)), count_(count) {}
    uint32_t IndexCount() const override { return count_; }
    GLuint name() const { return buffer_.name(); }
    void SetCount(uint32_t count) { count_ = count; }
    size_t& Capacity() { return capacity_; }

  private:
    GlObject buffer_;
    uint32_t count_;
    size_t capacity_ = 0; // bytes of storage allocated
};

// Every texture the engine holds came from the one GL device.
inline GLuint TextureName(const Texture& texture) { return static_cast<const GlTexture&>(texture).name(); }

} // namespace orvalis::viewer
