#include "viewer/render/FixedFunctionShaders.h"

namespace orvalis::viewer::shaders {

// Per-vertex lighting with one directional light, ambient and emissive terms, specular with the
// local-viewer switch, and linear vertex fog. Pre-transformed vertices skip all of it: they carry
// screen pixels, depth 0..1 and rhw, and their fog factor is the specular colour's alpha.
// The device compiles one variant per combination of switches (the macros below), so the
// software rasteriser runs no code for states that are off.
const char* const FixedFunctionVertex = R"glsl(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aTexCoord;

#if INSTANCED
layout(location = 5) in mat4 aWorldView; // one per instance, locations 5 to 8
#define WORLD_VIEW aWorldView
#else
uniform mat4 uWorldView;
#define WORLD_VIEW uWorldView
#endif
uniform mat4 uProjection;
uniform vec4 uViewport;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatSpecular;
uniform vec4 uMatEmissive;
uniform float uMatPower;
uniform vec4 uLightDiffuse;
uniform vec4 uLightSpecular;
uniform vec4 uLightAmbient;
uniform vec3 uLightDirView;
uniform vec4 uGlobalAmbient;
uniform float uFogStart;
uniform float uFogEnd;

out vec4 vDiffuse;
out vec3 vSpecular;
out vec2 vTexCoord;
out float vFog;

float LinearFog(vec3 viewPos) {
#if RANGE_FOG
    float d = length(viewPos);
#else
    float d = viewPos.z;
#endif
    if (uFogEnd > uFogStart)
        return clamp((uFogEnd - d) / (uFogEnd - uFogStart), 0.0, 1.0);
    return d < uFogStart ? 1.0 : 0.0;
}

void Light(vec3 viewPos, vec4 specularMaterial) {
    vec3 n = mat3(WORLD_VIEW) * aNormal;
    n = length(n) > 0.0 ? normalize(n) : n;
    vec3 ambient = uGlobalAmbient.rgb;
    vec3 colour = uMatEmissive.rgb;
    vec3 specular = vec3(0.0);
#if LIGHT_ENABLED
    ambient += uLightAmbient.rgb;
    vec3 l = -normalize(uLightDirView);
    float nDotL = dot(n, l);
    if (nDotL > 0.0) {
        colour += uMatDiffuse.rgb * uLightDiffuse.rgb * nDotL;
#if SPECULAR_ENABLE
#if LOCAL_VIEWER
        vec3 v = normalize(-viewPos);
#else
        vec3 v = vec3(0.0, 0.0, -1.0);
#endif
        float nDotH = dot(n, normalize(l + v));
        if (nDotH > 0.0)
            specular = specularMaterial.rgb * uLightSpecular.rgb * pow(nDotH, uMatPower);
#endif
    }
#endif
    colour += uMatAmbient.rgb * ambient;
    vDiffuse = vec4(clamp(colour, 0.0, 1.0), uMatDiffuse.a);
    vSpecular = clamp(specular, 0.0, 1.0);
}

void main() {
    vTexCoord = aTexCoord;
#if HAS_DIFFUSE
    vec4 diffuse = aDiffuse;
#else
    vec4 diffuse = vec4(1.0);
#endif
#if HAS_SPECULAR
    vec4 specular = aSpecular;
#else
    vec4 specular = vec4(0.0);
#endif
    vFog = 1.0;
#if PRETRANSFORMED
    float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2((aPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0,
                    1.0 - (aPosition.y - uViewport.y) / uViewport.w * 2.0);
    gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);
    vDiffuse = diffuse;
    vSpecular = SPECULAR_ENABLE != 0 ? specular.rgb : vec3(0.0);
#if FOG_KIND == 2
    vFog = specular.a;
#endif
#else
    vec4 viewPos = WORLD_VIEW * vec4(aPosition.xyz, 1.0);
    vec4 clip = uProjection * viewPos;
    gl_Position = vec4(clip.x, clip.y, clip.z * 2.0 - clip.w, clip.w); // depth 0..1 to -1..1
#if LIGHTING
    Light(viewPos.xyz, HAS_SPECULAR != 0 ? specular : uMatSpecular);
#else
    vDiffuse = diffuse;
    vSpecular = SPECULAR_ENABLE != 0 ? specular.rgb : vec3(0.0);
#endif
#if FOG_KIND == 1
    vFog = LinearFog(viewPos.xyz);
#endif
#endif
}
)glsl";

// Texture stage 0 (colour and alpha operations; without a texture the stage passes the diffuse
// colour through), the specular sum, then fog.
const char* const FixedFunctionFragment = R"glsl(
in vec4 vDiffuse;
in vec3 vSpecular;
in vec2 vTexCoord;
in float vFog;

uniform sampler2D uTexture;
uniform vec3 uFogColour;

out vec4 fragColour;

vec4 Apply(int op, vec4 texel, vec4 diffuse) {
    if (op == 2) return texel;
    if (op == 3) return diffuse;
    if (op == 4) return texel * diffuse;
    return diffuse;
}

void main() {
    vec4 colour = vDiffuse;
#if HAS_TEXTURE && COLOUR_OP != 1
    vec4 texel = texture(uTexture, vTexCoord);
    colour = vec4(Apply(COLOUR_OP, texel, vDiffuse).rgb, Apply(ALPHA_OP, texel, vDiffuse).a);
#endif
#if SPECULAR_ENABLE
    vec3 rgb = clamp(colour.rgb + vSpecular, 0.0, 1.0);
#else
    vec3 rgb = colour.rgb;
#endif
#if FOG_KIND != 0
    rgb = mix(uFogColour, rgb, vFog);
#endif
    fragColour = vec4(rgb, colour.a);
}
)glsl";

const char* const PresentVertex = R"glsl(
#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// Each channel's 8-bit level indexes its 256-entry ramp.
const char* const PresentFragment = R"glsl(
#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uRamp;
out vec4 fragColour;
float Lookup(float level, int channel) {
    float index = (floor(clamp(level, 0.0, 1.0) * 255.0 + 0.5) + 0.5) / 256.0;
    return texture(uRamp, vec2(index, 0.5))[channel];
}
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    fragColour = vec4(Lookup(c.r, 0), Lookup(c.g, 1), Lookup(c.b, 2), 1.0);
}
)glsl";

} // namespace orvalis::viewer::shaders
