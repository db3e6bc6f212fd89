#pragma once
// Attribute layouts of the three vertex formats, and the GL names of the device's enumerations.
#include "viewer/render/DeviceTypes.h"
#include "viewer/render/GlObjects.h"

namespace orvalis::viewer {

uint32_t VertexStride(VertexFormat format);
int FormatSlot(VertexFormat format); // 0..2, for per-format tables
// Points the attributes at the buffer bound to GL_ARRAY_BUFFER; the vertex array must be bound.
void SetVertexAttributes(GlFunctions* gl, VertexFormat format);
// Points (or, with `on` false, stops pointing) the per-instance world-view matrix, four columns of
// four floats, at the buffer bound to GL_ARRAY_BUFFER; the vertex array must be bound.
void SetInstanceAttributes(GlFunctions* gl, bool on);
GLenum GlBlendFactor(BlendFactor factor);
uint32_t VertexCountOf(PrimitiveType type, uint32_t primitiveCount);

} // namespace orvalis::viewer
