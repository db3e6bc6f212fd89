// The fixed-function pipeline of the GL device: which program variant the current states need,
// building it on first use, and the uniform values it reads.
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "viewer/render/FixedFunctionShaders.h"
#include "viewer/render/GlDeviceLocations.h"

namespace orvalis::viewer {

namespace {
void SetColour(GlFunctions* gl, GLint location, const ColourValue& c) { gl->glUniform4f(location, c.r, c.g, c.b, c.a); }
// Serves states kept as packed 32-bit colours, such as the global ambient, where material and
// light colours are already four floats.
void SetColour(GlFunctions* gl, GLint location, uint32_t argb) {
    const glm::vec4 c = ArgbToVec4(argb);
    gl->glUniform4f(location, c.r, c.g, c.b, c.a);
}
} // namespace

// Values only: the switches are compiled into the variant in use.
void GlDevice::UploadUniforms() {
    GlFunctions* gl = gl_;
    const Locations& l = *current_->loc;
    // Matrices act on column vectors, so the world transform applies first and the view second.
    // Swapping the factors would give a different result.
    const glm::mat4 worldView = view_ * world_;
    gl->glUniformMatrix4fv(l.worldView, 1, GL_FALSE, glm::value_ptr(worldView));
    gl->glUniformMatrix4fv(l.projection, 1, GL_FALSE, glm::value_ptr(projection_));
    gl->glUniform4f(l.viewport, static_cast<float>(viewport_.x), static_cast<float>(viewport_.y),
                    static_cast<float>(viewport_.width), static_cast<float>(viewport_.height));
    SetColour(gl, l.matDiffuse, material_.diffuse);
    SetColour(gl, l.matAmbient, material_.ambient);
    SetColour(gl, l.matSpecular, material_.specular);
    SetColour(gl, l.matEmissive, material_.emissive);
    gl->glUniform1f(l.matPower, material_.power);
    SetColour(gl, l.lightDiffuse, light_.diffuse);
    SetColour(gl, l.lightSpecular, light_.specular);
    SetColour(gl, l.lightAmbient, light_.ambient);
    // The 3x3 part of the view matrix turns the direction into view space without its translation,
    // which must not affect a direction. The length is not normalised here.
    const glm::vec3 direction = glm::mat3(view_) * light_.direction;
    gl->glUniform3f(l.lightDir, direction.x, direction.y, direction.z);
    SetColour(gl, l.globalAmbient, states_.ambient);
    gl->glUniform1f(l.fogStart, states_.fogStart);
    gl->glUniform1f(l.fogEnd, states_.fogEnd);
    const glm::vec4 fog = ArgbToVec4(states_.fogColour);
    // The fog uniform has three components, so the alpha of the fog colour is dropped.
    gl->glUniform3f(l.fogColour, fog.r, fog.g, fog.b);
    uniformsDirty_ = false;
}

namespace {
// One bit per switch in the variant key. Bits 4 to 11 are left free here for the numeric fields
// placed by the shifts below.
enum VariantBit : uint32_t {
    Pretransformed = 1u << 0,
    Lighting = 1u << 1,
    LightEnabled = 1u << 2,
    HasTexture = 1u << 3,
    SpecularEnable = 1u << 12,
    LocalViewer = 1u << 13,
    RangeFog = 1u << 14,
    HasDiffuse = 1u << 15,
    HasSpecular = 1u << 16,
    Instanced = 1u << 17,
};
// The colour operation takes bits 4 to 6, the alpha operation bits 7 to 9 and the fog kind bits 10
// and 11.
constexpr int ColourOpShift = 4, AlphaOpShift = 7, FogKindShift = 10;

// Turns a key into the text put before both shader sources. Every switch is defined, as 0 or 1, so
// the shaders can test it with #if. A new key bit must be added here as well, or two keys would
// build the same program.
std::string VariantDefines(uint32_t key) {
    auto flag = [key](const char* name, uint32_t bit) {
        return std::string("#define ") + name + ((key & bit) ? " 1\n" : " 0\n");
    };
    auto number = [key](const char* name, int shift, uint32_t mask) {
        // For key 17414, the fog field is (17414 >> 10) & 3 = 17 & 3 = 1.
        return std::string("#define ") + name + " " + std::to_string((key >> shift) & mask) + "\n";
    };
    // GLSL wants #version ahead of everything but comments and white space, so it leads the text
    // and the sources that follow must not bring their own.
    return "#version 330 core\n" + flag("PRETRANSFORMED", Pretransformed) + flag("LIGHTING", Lighting) +
           flag("LIGHT_ENABLED", LightEnabled) + flag("HAS_TEXTURE", HasTexture) +
           flag("SPECULAR_ENABLE", SpecularEnable) + flag("LOCAL_VIEWER", LocalViewer) + flag("RANGE_FOG", RangeFog) +
           flag("HAS_DIFFUSE", HasDiffuse) + flag("HAS_SPECULAR", HasSpecular) + flag("INSTANCED", Instanced) +
           number("COLOUR_OP", ColourOpShift, 7) + number("ALPHA_OP", AlphaOpShift, 7) +
           number("FOG_KIND", FogKindShift, 3);
}
} // namespace

// Sets a bit only where it can matter, so that states without effect do not lead to extra
// programs. For example, Terrain vertices with lighting, the light and distance fog with range fog
// on, but no texture or specular, give 2 + 4 + 1024 + 16384 = 17414.
uint32_t GlDevice::VariantKey() const {
    const bool pretransformed = format_ == VertexFormat::Transformed;
    const bool lighting = states_.lighting && !pretransformed;
    const bool distanceFog = states_.fogVertexMode != FogMode::None || states_.fogTableMode != FogMode::None;
    // Pretransformed vertices get kind 2 whenever fog is enabled, whatever the fog modes say.
    // Other vertices get kind 1 if either mode is set, and otherwise no fog.
    const uint32_t fogKind = !states_.fogEnable ? 0 : pretransformed ? 2 : distanceFog ? 1 : 0;
    uint32_t key = 0;
    if (pretransformed) key |= Pretransformed | HasDiffuse;
    if (instancing_ && !pretransformed) key |= Instanced;
    if (format_ != VertexFormat::Terrain) key |= HasSpecular;
    if (lighting) key |= Lighting;
    if (lighting && lightEnabled_) key |= LightEnabled;
    if (texture_) {
        key |= HasTexture;
        // Both operations must fit in three bits: a value of 8 would spill into the next field.
        // Without a texture they stay 0, so changing them picks no other program.
        key |= static_cast<uint32_t>(stage_.colourOp) << ColourOpShift;
        key |= static_cast<uint32_t>(stage_.alphaOp) << AlphaOpShift;
    }
    if (states_.specularEnable) key |= SpecularEnable;
    if (lighting && states_.specularEnable && states_.localViewer) key |= LocalViewer;
    if (fogKind == 1 && states_.rangeFogEnable) key |= RangeFog;
    key |= fogKind << FogKindShift;
    return key;
}

Result<void> GlDevice::BuildVariant(uint32_t key) {
    if (variants_.count(key)) return {};
    const std::string defines = VariantDefines(key);
    auto program = GlProgram::Build(life_, (defines + shaders::FixedFunctionVertex).c_str(),
                                    (defines + shaders::FixedFunctionFragment).c_str());
    if (!program) return program.error();
    Variant variant;
    variant.program = std::make_unique<GlProgram>(std::move(*program));
    variant.loc = std::make_unique<Locations>(*variant.program);
    // glUniform writes to the program in use, so the new one must be bound first. The texture unit
    // is set just once, as a program keeps its uniform values.
    gl_->glUseProgram(variant.program->name());
    gl_->glUniform1i(variant.loc->texture, 0);
    variants_.emplace(key, std::move(variant));
    // Makes the next PrepareDraw bind its program again, even if its key equals currentKey_.
    current_ = nullptr; // the program in use changed
    return {};
}

void GlDevice::PrepareDraw() {
    // Comes before the rest because the back buffer may be a frame behind, and the draw must land
    // on restored contents.
    RestoreBackBuffer();
    if (glStateDirty_) ApplyGlState();
    if (samplerDirty_) ApplySampler();
    const uint32_t key = VariantKey();
    if (!current_ || key != currentKey_) {
        if (!BuildVariant(key)) return;
        current_ = &variants_.at(key);
        currentKey_ = key;
        gl_->glUseProgram(current_->program->name());
        // Uniform values are stored per program, so a variant used earlier may still hold old
        // ones.
        uniformsDirty_ = true;
    }
    if (uniformsDirty_) UploadUniforms();
}

} // namespace orvalis::viewer
