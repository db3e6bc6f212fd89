#pragma once
// GLSL sources compiled into the binary: the fixed-function pipeline the engine's states describe,
// and the final pass that applies the gamma ramp and shows the back buffer.

namespace orvalis::viewer::shaders {

extern const char* const FixedFunctionVertex;
extern const char* const FixedFunctionFragment;
extern const char* const PresentVertex;
extern const char* const PresentFragment;

} // namespace orvalis::viewer::shaders
