/*
 * Looks up the uniform locations of one program once, at construction, so that UploadUniforms can
 * set values without searching by name. Locations belong to the program they came from, so each
 * Variant keeps its own set beside its program.
 */
#pragma once
// Uniform locations of one fixed-function program variant.
#include "viewer/render/GlDevice.h"

namespace orvalis::viewer {

struct GlDevice::Locations {
    GLint worldView, projection, viewport, matDiffuse, matAmbient, matSpecular, matEmissive, matPower;
    GLint lightDiffuse, lightSpecular, lightAmbient, lightDir, globalAmbient, fogStart, fogEnd, texture, fogColour;

    // A new uniform needs a field, a lookup here and a matching upload in UploadUniforms.
    explicit Locations(GlProgram& f)
        : worldView(f.Uniform("uWorldView")), projection(f.Uniform("uProjection")), viewport(f.Uniform("uViewport")),
          matDiffuse(f.Uniform("uMatDiffuse")), matAmbient(f.Uniform("uMatAmbient")),
          matSpecular(f.Uniform("uMatSpecular")), matEmissive(f.Uniform("uMatEmissive")),
          matPower(f.Uniform("uMatPower")), lightDiffuse(f.Uniform("uLightDiffuse")),
          lightSpecular(f.Uniform("uLightSpecular")), lightAmbient(f.Uniform("uLightAmbient")),
          lightDir(f.Uniform("uLightDirView")), globalAmbient(f.Uniform("uGlobalAmbient")),
          fogStart(f.Uniform("uFogStart")), fogEnd(f.Uniform("uFogEnd")), texture(f.Uniform("uTexture")),
          fogColour(f.Uniform("uFogColour")) {}
};

} // namespace orvalis::viewer
