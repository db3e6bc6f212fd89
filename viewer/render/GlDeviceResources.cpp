// Textures and buffers of the GL device.
#include <algorithm>
#include <vector>

#include "viewer/render/DeviceResult.h"
#include "viewer/render/Dxt1Blocks.h"
#include "viewer/render/GlDevice.h"
#include "viewer/render/GlTexture.h"
#include "viewer/render/GlVertexLayout.h"

namespace orvalis::viewer {

namespace {
// GL's code for DXT1 blocks without alpha. It is used only once caps_.compressedDxt1 is known to
// be set.
constexpr GLenum CompressedRgbDxt1 = 0x83F0;

// Keeps the top five bits of red, top six of green and top five of blue, and drops alpha.
// 0xFFFF8040 gives 31, 32 and 8, packed as 0xFC08.
uint16_t To565(uint32_t argb) {
    return static_cast<uint16_t>((((argb >> 19) & 0x1F) << 11) | (((argb >> 10) & 0x3F) << 5) | ((argb >> 3) & 0x1F));
}

// Alpha shrinks to its top bit, so 0x80 stays opaque and 0x7F becomes transparent. With keepAlpha
// false the bit is set regardless: 0x7FFF0000 packs to 0x7C00 with alpha kept and to 0xFC00
// without.
uint16_t To1555(uint32_t argb, bool keepAlpha) {
    const uint32_t alpha = keepAlpha ? (argb >> 31) : 1u;
    return static_cast<uint16_t>((alpha << 15) | (((argb >> 19) & 0x1F) << 10) | (((argb >> 11) & 0x1F) << 5) |
                                 ((argb >> 3) & 0x1F));
}

// Reads each row through constScanLine, so padding at the end of the image's rows never reaches
// the texels. The image must hold 32-bit pixels, which CreateTexture checks before calling.
template <class Convert> std::vector<uint16_t> Pack16(const QImage& image, Convert convert) {
    std::vector<uint16_t> texels(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    size_t i = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) texels[i++] = convert(row[x]);
    }
    return texels;
}

// Acts on the texture bound to the active unit, so bind first. Only level 0 is ever uploaded; with
// GL's default maximum level, a mipmapping filter would find the texture incomplete.
void SetLevelParameters(GlFunctions* gl) {
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

bool IsSixteenBit(int32_t format) {
    return format == SurfaceFormat::R5G6B5 || format == SurfaceFormat::A1R5G5B5 || format == SurfaceFormat::X1R5G5B5;
}
} // namespace

// Uploads the image in the requested format, or in a substitute when that format cannot be stored,
// and records in the returned texture which one was used. Pixels must be ARGB32, because the
// packers and the 32-bit upload read each one as a 0xAARRGGBB word.
Result<TexturePtr> GlDevice::CreateTexture(const TextureImage& image) {
    if (image.argb.isNull() || image.argb.format() != QImage::Format_ARGB32)
        return DeviceError(DeviceResult::InvalidCall);
    const int w = image.argb.width(), h = image.argb.height();
    // Owned from the start, so an early return below also deletes the GL texture.
    GlObject name = GlObject::MakeTexture(life_);
    // GL keeps a separate texture binding per unit. Unit 0 is chosen first so that the bind, the
    // upload and the rebind at the end concern the same unit.
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, name.name());
    SetLevelParameters(gl_);
    int32_t kept = image.format;
    switch (image.format) {
    case SurfaceFormat::R5G6B5: {
        const auto texels = Pack16(image.argb, To565);
        gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels.data());
        break;
    }
    case SurfaceFormat::A1R5G5B5:
    case SurfaceFormat::X1R5G5B5: {
        const bool alpha = image.format == SurfaceFormat::A1R5G5B5;
        const auto texels = Pack16(image.argb, [alpha](uint32_t c) { return To1555(c, alpha); });
        // BGRA with the reversed 1-5-5-5 type takes alpha from bit 15, then red, green and blue
        // downwards, which is the layout To1555 builds.
        gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, w, h, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, texels.data());
        break;
    }
    case SurfaceFormat::DXT1:
        if (caps_.compressedDxt1) {
            // Compressed here (stb_dxt is several times faster than the software GL's own encoder).
            // Blocks made ahead are used when they fit the image.
            const bool madeAhead = image.dxt1Blocks.size() == static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 8;
            // Lives outside the if because blocks may refer to it until the upload is done. The
            // size test rounds partial blocks up: a 5 by 6 image needs 2 by 2 blocks of 8 bytes,
            // so 32 bytes.
            std::vector<uint8_t> compressedHere;
            if (!madeAhead) compressedHere = CompressDxt1(image.argb);
            const std::vector<uint8_t>& blocks = madeAhead ? image.dxt1Blocks : compressedHere;
            gl_->glCompressedTexImage2D(GL_TEXTURE_2D, 0, CompressedRgbDxt1, w, h, 0,
                                        static_cast<GLsizei>(blocks.size()), blocks.data());
            break;
        }
        // Without compressed support the image is stored as 32-bit opaque. Changing kept before
        // falling through is what selects the opaque conversion below.
        kept = SurfaceFormat::X8R8G8B8;
        [[fallthrough]];
    default: {
        QImage texels = image.argb;
        if (kept == SurfaceFormat::X8R8G8B8 || kept == SurfaceFormat::R8G8B8)
            texels = texels.convertToFormat(QImage::Format_RGB32); // alpha forced opaque
        // The packed type reads each pixel as a whole 32-bit word, so 0xAARRGGBB comes out right
        // whatever the machine's byte order.
        gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                          texels.constBits());
        // Formats with no case of their own were uploaded with their alpha, so they are recorded
        // as A8R8G8B8 rather than under the requested code.
        if (kept != SurfaceFormat::X8R8G8B8 && kept != SurfaceFormat::R8G8B8) kept = SurfaceFormat::A8R8G8B8;
    }
    }
    if (gl_->glGetError() != GL_NO_ERROR) return DeviceError(DeviceResult::OutOfVideoMemory);
    // Puts back the binding that texture_ describes, since creating a texture must not change what
    // the next draw samples.
    gl_->glBindTexture(GL_TEXTURE_2D, texture_ ? TextureName(*texture_) : 0);
    return TexturePtr(std::make_shared<GlTexture>(std::move(name), w, h, kept));
}

// Makes a blank texture that can be locked. Its shadow, a copy of the texels in main memory, is
// what LockRect hands out and UnlockRect uploads; both refuse a texture whose shadow is empty.
Result<TexturePtr> GlDevice::CreateTexture(int width, int height, int32_t format) {
    if (width <= 0 || height <= 0 || format != SurfaceFormat::R5G6B5) return DeviceError(DeviceResult::InvalidCall);
    GlObject name = GlObject::MakeTexture(life_);
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, name.name());
    SetLevelParameters(gl_);
    auto texture = std::make_shared<GlTexture>(std::move(name), width, height, format);
    // Two bytes per texel, all zero, so 64 by 32 takes 4096 bytes. The same zeros are uploaded
    // below, so shadow and GL texture start out equal.
    texture->Shadow().assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 2, 0);
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                      texture->Shadow().data());
    gl_->glBindTexture(GL_TEXTURE_2D, texture_ ? TextureName(*texture_) : 0);
    return TexturePtr(texture);
}

// Makes no GL call: the caller writes straight into the shadow, and nothing shows on screen until
// UnlockRect. The pitch is two bytes per texel, 128 for a width of 64. The span points into the
// shadow, so it must not outlive the texture.
Result<LockedRect> GlDevice::LockRect(Texture& texture) {
    auto& shadow = static_cast<GlTexture&>(texture).Shadow();
    if (shadow.empty() || !IsSixteenBit(texture.Format())) return DeviceError(DeviceResult::InvalidCall);
    return LockedRect{std::span<uint8_t>(shadow), texture.Width() * 2};
}

// Sends the whole shadow, not just the changed part, into the storage made by CreateTexture. The
// texture_ binding is then restored as after creation.
Result<void> GlDevice::UnlockRect(Texture& texture) {
    auto& gl = static_cast<GlTexture&>(texture);
    if (gl.Shadow().empty()) return DeviceError(DeviceResult::InvalidCall);
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, gl.name());
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gl.Width(), gl.Height(), GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                         gl.Shadow().data());
    gl_->glBindTexture(GL_TEXTURE_2D, texture_ ? TextureName(*texture_) : 0);
    return {};
}

// The vertex array remembers the attribute layout, so draws need only bind it. The buffer must be
// bound before SetVertexAttributes, because GL attribute pointers refer to the array buffer bound
// when they are set.
std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(VertexFormat format, std::span<const std::byte> vertices) {
    GlObject vao = GlObject::MakeVertexArray(life_);
    GlObject vbo = GlObject::MakeBuffer(life_);
    gl_->glBindVertexArray(vao.name());
    gl_->glBindBuffer(GL_ARRAY_BUFFER, vbo.name());
    gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_STATIC_DRAW);
    SetVertexAttributes(gl_, format);
    gl_->glBindVertexArray(0);
    // Whole vertices only: with a stride of 32, 100 bytes count as 3.
    const auto count = static_cast<uint32_t>(vertices.size() / VertexStride(format));
    return std::make_unique<GlVertexBuffer>(std::move(vao), std::move(vbo), format, count);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(std::span<const uint32_t> indices) {
    auto buffer = std::make_unique<GlIndexBuffer>(GlObject::MakeBuffer(life_), 0);
    UpdateIndexBuffer(*buffer, indices);
    return buffer;
}

// Replaces the full contents and the count. Storage never shrinks here; after a smaller update old
// indices remain past the new end, but the count keeps draws away from them.
void GlDevice::UpdateIndexBuffer(IndexBuffer& buffer, std::span<const uint32_t> indices) {
    auto& gl = static_cast<GlIndexBuffer&>(buffer);
    // Uploaded through the copy target: the element binding belongs to whichever vertex array is bound.
    gl_->glBindBuffer(GL_COPY_WRITE_BUFFER, gl.name());
    // Storage is kept and grown, not made afresh every frame.
    const size_t bytes = indices.size_bytes();
    if (bytes > gl.Capacity()) {
        // Grows by at least half to make reallocations rare: from 400 bytes, a need of 440 gives
        // 600, while a need of 1000 gives 1000. The new store has undefined contents until the
        // upload below.
        gl.Capacity() = std::max(bytes, gl.Capacity() + gl.Capacity() / 2);
        gl_->glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(gl.Capacity()), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) gl_->glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), indices.data());
    gl_->glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    gl.SetCount(static_cast<uint32_t>(indices.size()));
}

void GlDevice::DrawIndexed(const VertexBuffer& vertices, const IndexBuffer& indices, uint32_t firstIndex,
                           uint32_t indexCount) {
    // Empty ranges and ranges past the end are dropped without an error. With 36 indices, 6 from
    // index 30 are drawn, but 9 from there are not.
    if (indexCount == 0 || firstIndex + indexCount > indices.IndexCount()) return;
    SetVertexShader(vertices.Format());
    PrepareDraw();
    gl_->glBindVertexArray(static_cast<const GlVertexBuffer&>(vertices).vao());
    // The element binding is part of the vertex array's state, so this must come after the vertex
    // array is bound.
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<const GlIndexBuffer&>(indices).name());
    // With an element buffer bound, GL takes the pointer argument as a byte offset: first index 6
    // becomes 24.
    gl_->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)));
    CountDraw(indexCount / 3);
}

void GlDevice::DrawIndexedInstanced(const VertexBuffer& vertices, const IndexBuffer& indices, uint32_t firstIndex,
                                    uint32_t indexCount, std::span<const glm::mat4> worlds) {
    if (indexCount == 0 || worlds.empty() || firstIndex + indexCount > indices.IndexCount()) return;
    SetVertexShader(vertices.Format());
    // Raised only around PrepareDraw, so a later DrawIndexed finds it cleared.
    instancing_ = true;
    PrepareDraw();
    instancing_ = false;
    // The product one object's draw uploads as its uniform, made here per instance, so an instance
    // is transformed exactly as the same object drawn alone.
    instanceWorldViews_.resize(worlds.size());
    // The world matrix applies first, then the view.
    for (size_t i = 0; i < worlds.size(); ++i) instanceWorldViews_[i] = view_ * worlds[i];
    gl_->glBindVertexArray(static_cast<const GlVertexBuffer&>(vertices).vao());
    gl_->glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.name());
    // A fresh store each call: the last one may still be read by frames in flight.
    gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worlds.size() * sizeof(glm::mat4)),
                      instanceWorldViews_.data(), GL_STREAM_DRAW);
    // Recorded in the mesh's vertex array and pointing at the bound instance buffer, so both must
    // be bound by now.
    SetInstanceAttributes(gl_, true);
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<const GlIndexBuffer&>(indices).name());
    gl_->glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)),
                                 static_cast<GLsizei>(worlds.size()));
    // The mesh's own draws read no instance data.
    SetInstanceAttributes(gl_, false);
    // Counts triangles over all instances: 36 indices drawn 10 times add 120.
    CountDraw(static_cast<uint32_t>(indexCount / 3 * worlds.size()));
}

} // namespace orvalis::viewer
