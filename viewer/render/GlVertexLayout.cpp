/*
 * Translates the device's vertex formats, blend factors and primitive counts into what OpenGL
 * takes. SetVertexAttributes and SetInstanceAttributes both go through Attribute, which ties the
 * buffer then bound to GL_ARRAY_BUFFER to the bound vertex array, so both bindings come first.
 * Per-vertex data uses locations 0 to 4 and the instance matrix 5 to 8, so one vertex array can
 * hold both.
 */
#include "viewer/render/GlVertexLayout.h"

#include <cstdint>

namespace orvalis::viewer {

namespace {
// A matrix takes one location per column, so InstanceMatrix covers 5, 6, 7 and 8; a further
// attribute could start at 9 at the earliest.
enum Location : GLuint { Position = 0, Normal = 1, Diffuse = 2, Specular = 3, TexCoord = 4, InstanceMatrix = 5 };

void Attribute(GlFunctions* gl, GLuint location, GLint size, GLenum type, bool normalised, uint32_t stride,
               uintptr_t offset) {
    gl->glEnableVertexAttribArray(location);
    gl->glVertexAttribPointer(location, size, type, normalised ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset));
}
} // namespace

// Water is 12 + 12 + 4 + 8 = 36 bytes; Terrain is 12 + 12 + 8 and Transformed 16 + 4 + 4 + 8, both
// 32. The offsets in SetVertexAttributes must add up to the same sizes.
uint32_t VertexStride(VertexFormat format) { return format == VertexFormat::Water ? 36u : 32u; }

int FormatSlot(VertexFormat format) {
    switch (format) {
    case VertexFormat::Terrain:
        return 0;
    case VertexFormat::Water:
        return 1;
    case VertexFormat::Transformed:
        return 2;
    }
    return 0;
}

// Attributes the format lacks are left as they are, not disabled, so a vertex array reused for
// another format would keep the old ones enabled.
void SetVertexAttributes(GlFunctions* gl, VertexFormat format) {
    const uint32_t stride = VertexStride(format);
    switch (format) {
    case VertexFormat::Terrain:
        Attribute(gl, Position, 3, GL_FLOAT, false, stride, 0);
        Attribute(gl, Normal, 3, GL_FLOAT, false, stride, 12);
        Attribute(gl, TexCoord, 2, GL_FLOAT, false, stride, 24);
        break;
    case VertexFormat::Water:
        Attribute(gl, Position, 3, GL_FLOAT, false, stride, 0);
        Attribute(gl, Normal, 3, GL_FLOAT, false, stride, 12);
        // GL_BGRA in place of a size means four bytes with blue first, the order of a
        // little-endian 32-bit ARGB value; GL accepts it with unsigned bytes only when they are
        // normalised.
        Attribute(gl, Specular, GL_BGRA, GL_UNSIGNED_BYTE, true, stride, 24);
        Attribute(gl, TexCoord, 2, GL_FLOAT, false, stride, 28);
        break;
    case VertexFormat::Transformed:
        Attribute(gl, Position, 4, GL_FLOAT, false, stride, 0);
        Attribute(gl, Diffuse, GL_BGRA, GL_UNSIGNED_BYTE, true, stride, 16);
        Attribute(gl, Specular, GL_BGRA, GL_UNSIGNED_BYTE, true, stride, 20);
        Attribute(gl, TexCoord, 2, GL_FLOAT, false, stride, 24);
        break;
    }
}

void SetInstanceAttributes(GlFunctions* gl, bool on) {
    constexpr uint32_t stride = 16 * sizeof(float);
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint location = InstanceMatrix + column;
        if (!on) {
            gl->glDisableVertexAttribArray(location);
            continue;
        }
        Attribute(gl, location, 4, GL_FLOAT, false, stride, column * 4 * sizeof(float));
        // Divisor 1 moves on once per instance instead of once per vertex. The columns start at
        // bytes 0, 16, 32 and 48 of each 64-byte matrix.
        gl->glVertexAttribDivisor(location, 1);
    }
}

GLenum GlBlendFactor(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColour:
        return GL_SRC_COLOR;
    case BlendFactor::InvSrcColour:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColour:
        return GL_DST_COLOR;
    case BlendFactor::InvDestColour:
        return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// Two primitives need 4 vertices as a strip, where each triangle after the first adds one, and 6
// as separate triangles.
uint32_t VertexCountOf(PrimitiveType type, uint32_t primitiveCount) {
    return type == PrimitiveType::TriangleStrip ? primitiveCount + 2 : primitiveCount * 3;
}

} // namespace orvalis::viewer
