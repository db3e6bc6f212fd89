/*
 * Runs a fixed-function style device on an OpenGL context, drawing into a back buffer of its own
 * and showing that in a window or in a kept presented image. Initialise builds the context, the
 * present program, the targets and the vertex streams, in that order. Most setters store a value
 * and raise a dirty flag, while draws copy the caller's vertices into one stream per vertex
 * format. Present sends the frame through the gamma ramp or, offscreen, may swap two framebuffers;
 * backBufferBehind_ then marks the back buffer as holding an older picture until Clear or
 * RestoreBackBuffer settles it.
 */
#include "viewer/render/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <QOpenGLVersionFunctionsFactory>

#include "viewer/render/DeviceResult.h"
#include "viewer/render/FixedFunctionShaders.h"
#include "viewer/render/GlDeviceLocations.h"
#include "viewer/render/GlSurfaceFormat.h"
#include "viewer/render/GlTexture.h"
#include "viewer/render/GlVertexLayout.h"

namespace orvalis::viewer {

namespace {
// Enum values of the anisotropic filtering extension; both are used only once anisotropyOffered_
// is true.
constexpr GLenum MaxAnisotropyParameter = 0x84FE;
constexpr GLenum MaxAnisotropyLimit = 0x84FF;
// 4 MiB (4 × 1,048,576 bytes) for each vertex format's stream.
constexpr GLsizeiptr StreamCapacity = 4 << 20;

// Unknown does not get this far, since MakeTargets makes no depth buffer for it; D16 and other
// codes take 16 bits.
GLenum DepthInternalFormat(int32_t format) {
    switch (format) {
    case SurfaceFormat::D32:
        return GL_DEPTH_COMPONENT32;
    case SurfaceFormat::D24X8:
        return GL_DEPTH_COMPONENT24;
    default:
        return GL_DEPTH_COMPONENT16;
    }
}

// Formats not listed become RGBA8, which is also the format the offscreen swap in Present depends
// on.
GLenum ColourInternalFormat(int32_t format) {
    switch (format) {
    case SurfaceFormat::R5G6B5:
        return GL_RGB565;
    case SurfaceFormat::X1R5G5B5:
    case SurfaceFormat::A1R5G5B5:
        return GL_RGB5_A1;
    default:
        return GL_RGBA8;
    }
}
} // namespace

// A failed step returns its error and destroys the half-built device, so the destructor has to
// cope with whatever stage Initialise reached.
Result<std::unique_ptr<GlDevice>> GlDevice::Create(const GlDeviceSetup& setup) {
    std::unique_ptr<GlDevice> device(new GlDevice());
    if (auto ok = device->Initialise(setup); !ok) return ok.error();
    return device;
}

GlDevice::~GlDevice() {
    // GL deletions act on the current context, so it is made current, on the surface it was used
    // with, before the texture and the text cache are let go.
    if (!context_) return;
    if (window_)
        context_->makeCurrent(window_);
    else
        context_->makeCurrent(offscreen_.get());
    texture_.reset();
    textCache_.clear();
    // Objects the engine still holds skip their deletion once the context is gone.
    life_.reset();
    context_->doneCurrent();
}

Result<void> GlDevice::Initialise(const GlDeviceSetup& setup) {
    QSurfaceFormat format = CoreSurfaceFormat();
    format.setSwapInterval(setup.swapInterval);
    // The front buffer is not part of the count: 1 back buffer asks for double buffering, 2 or
    // more for triple.
    format.setSwapBehavior(setup.backBufferCount >= 2 ? QSurfaceFormat::TripleBuffer : QSurfaceFormat::DoubleBuffer);
    window_ = setup.window;
    // A window's format takes effect when its platform window is created, so one that already has
    // a handle is left as it is.
    if (window_ && !window_->handle()) window_->setFormat(format);
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format);
    if (!context_->create()) return DeviceError(DeviceResult::NotAvailable);
    QSurface* surface = window_;
    if (!window_) {
        offscreen_ = std::make_unique<QOffscreenSurface>();
        // Creation may settle on another format than the one requested; the surface takes the
        // context's actual one so that the two match.
        offscreen_->setFormat(context_->format());
        offscreen_->create();
        surface = offscreen_.get();
    }
    if (!context_->makeCurrent(surface)) return DeviceError(DeviceResult::NotAvailable);
    gl_ = QOpenGLVersionFunctionsFactory::get<GlFunctions>(context_.get());
    if (!gl_ || !gl_->initializeOpenGLFunctions()) return DeviceError(DeviceResult::NotAvailable);
    // The programs, buffers and textures made from here on are all given life_, so it has to exist
    // before the first of them.
    life_ = std::make_shared<GlContextLife>(GlContextLife{gl_});

    auto present = GlProgram::Build(life_, shaders::PresentVertex, shaders::PresentFragment);
    if (!present) return present.error();
    present_ = std::make_unique<GlProgram>(std::move(*present));
    presentScene_ = present_->Uniform("uScene");
    presentRamp_ = present_->Uniform("uRamp");

    caps_.caps2 = CapsCanCalibrateGamma;
    caps_.compressedDxt1 = context_->hasExtension("GL_EXT_texture_compression_s3tc");
    anisotropyOffered_ = context_->hasExtension("GL_EXT_texture_filter_anisotropic") ||
                         context_->hasExtension("GL_ARB_texture_filter_anisotropic");
    if (anisotropyOffered_) {
        GLfloat limit = 1.0f;
        gl_->glGetFloatv(MaxAnisotropyLimit, &limit);
        caps_.maxAnisotropy = static_cast<uint32_t>(limit);
    }
    if (auto ok = MakeTargets(setup); !ok) return ok;
    MakeStreams();
    emptyVao_ = GlObject::MakeVertexArray(life_);
    sampler_ = GlObject::MakeSampler(life_);
    presentSampler_ = GlObject::MakeSampler(life_);
    rampTexture_ = GlObject::MakeTexture(life_);
    // Pixel rows are read and written without padding, whatever their width; the GL's default
    // rounds each row up to 4 bytes.
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Fills the ramp texture made just above and sets rampIsIdentity_, which decides how Present
    // shows a frame.
    SetGammaRamp(GammaRamp::Identity());
    viewport_ =
        DeviceViewport{0, 0, static_cast<uint32_t>(size_.width()), static_cast<uint32_t>(size_.height()), 0.0f, 1.0f};
    // RenderStates starts with the depth test off; a device that has a depth buffer starts with it
    // on.
    states_.zEnable = hasDepth_;
    // The first variant proves the sources build here; a failure is the device's failure.
    if (auto built = BuildVariant(VariantKey()); !built) return built.error();
    // MakeTargets leaves the presented image's framebuffer bound, so the back buffer has to be
    // bound again before anything draws.
    BindBackBuffer();
    SetViewport(viewport_);
    return {};
}

// Makes the back buffer, its optional depth buffer, a single-sampled resolve target when
// multisampling, and the presented image, all at one size. A zero or negative side gives
// InvalidCall; an incomplete framebuffer among them gives NotAvailable.
Result<void> GlDevice::MakeTargets(const GlDeviceSetup& setup) {
    size_ = setup.backBufferSize;
    if (size_.width() <= 0 || size_.height() <= 0) return DeviceError(DeviceResult::InvalidCall);
    const int w = size_.width(), h = size_.height();
    const GLenum colourFormat = ColourInternalFormat(setup.backBufferFormat);
    GLint samples = 0;
    if (setup.multisample) {
        GLint maxSamples = 0;
        gl_->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        if (maxSamples < 2) return DeviceError(DeviceResult::NotAvailable);
        samples = 2; // the GL rounds a request up to the smallest count it supports
    }
    multisampled_ = samples > 0;
    sceneFbo_ = GlObject::MakeFramebuffer(life_);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_.name());
    if (multisampled_) {
        sceneColour_ = GlObject::MakeRenderbuffer(life_);
        gl_->glBindRenderbuffer(GL_RENDERBUFFER, sceneColour_.name());
        gl_->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colourFormat, w, h);
        // Records the count the GL granted, which may be more than the 2 requested.
        gl_->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &caps_.multisampleCount);
        gl_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour_.name());
    } else {
        sceneColour_ = GlObject::MakeTexture(life_);
        gl_->glBindTexture(GL_TEXTURE_2D, sceneColour_.name());
        gl_->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colourFormat), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          nullptr);
        gl_->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour_.name(), 0);
    }
    hasDepth_ = setup.depthFormat != SurfaceFormat::Unknown;
    if (hasDepth_) {
        sceneDepth_ = GlObject::MakeRenderbuffer(life_);
        gl_->glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_.name());
        // With `samples` at 0 this is plain single-sampled storage. Otherwise depth asks for the
        // same count as colour, because a framebuffer whose attachments differ in sample count is
        // incomplete.
        gl_->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, DepthInternalFormat(setup.depthFormat), w, h);
        gl_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_.name());
    }
    if (gl_->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return DeviceError(DeviceResult::NotAvailable);
    // Leaves `fbo` bound on return; the depth attachment after the presented image's call relies
    // on that.
    auto colourTarget = [&](GlObject& fbo, GlObject& texture) {
        fbo = GlObject::MakeFramebuffer(life_);
        texture = GlObject::MakeTexture(life_);
        gl_->glBindTexture(GL_TEXTURE_2D, texture.name());
        gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl_->glBindFramebuffer(GL_FRAMEBUFFER, fbo.name());
        gl_->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
        return gl_->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (multisampled_ && !colourTarget(resolveFbo_, resolveColour_)) return DeviceError(DeviceResult::NotAvailable);
    if (!colourTarget(presentedFbo_, presentedColour_)) return DeviceError(DeviceResult::NotAvailable);
    // Offscreen, a back buffer like the presented image can trade places with it at Present.
    swapPresentation_ = !window_ && !multisampled_ && colourFormat == GL_RGBA8;
    if (swapPresentation_ && hasDepth_) {
        // Both framebuffers share the one depth buffer, so whichever is the back buffer after a
        // swap still has depth. If the presented one is not complete with it, the attachment is
        // taken off again and Present copies instead of swapping.
        gl_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_.name());
        swapPresentation_ = gl_->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       swapPresentation_ ? sceneDepth_.name() : 0);
    }
    gl_->glBindTexture(GL_TEXTURE_2D, 0);
    return {};
}

// Gives each vertex format its own vertex array and buffer. The attribute setup is recorded in the
// array together with the buffer bound at that moment, so the buffer is bound first; later calls
// can then replace the buffer's store without setting the attributes again.
void GlDevice::MakeStreams() {
    for (VertexFormat format : {VertexFormat::Terrain, VertexFormat::Water, VertexFormat::Transformed}) {
        Stream& stream = streams_[FormatSlot(format)];
        stream.vao = GlObject::MakeVertexArray(life_);
        stream.vbo = GlObject::MakeBuffer(life_);
        gl_->glBindVertexArray(stream.vao.name());
        gl_->glBindBuffer(GL_ARRAY_BUFFER, stream.vbo.name());
        gl_->glBufferData(GL_ARRAY_BUFFER, StreamCapacity, nullptr, GL_STREAM_DRAW);
        stream.capacity = StreamCapacity;
        SetVertexAttributes(gl_, format);
    }
    streamIndices_ = GlObject::MakeBuffer(life_);
    instanceBuffer_ = GlObject::MakeBuffer(life_);
    // Unbound so that a later element buffer binding does not end up in the last stream's vertex
    // array.
    gl_->glBindVertexArray(0);
}

void GlDevice::BindBackBuffer() { gl_->glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_.name()); }

// After the back buffer traded places with the presented image it holds an older frame; the
// presented one is copied back before anything but a whole clear of the colour touches it.
void GlDevice::RestoreBackBuffer() {
    if (!backBufferBehind_) return;
    backBufferBehind_ = false;
    const int w = size_.width(), h = size_.height();
    // Blits obey the scissor box, which would otherwise cut the copy to part of the frame.
    gl_->glDisable(GL_SCISSOR_TEST);
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, presentedFbo_.name());
    gl_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_.name());
    gl_->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The copy left different framebuffers bound for reading and drawing; this puts both back on
    // the back buffer.
    BindBackBuffer();
}

// Tells how many presents old the back buffer's picture is, 0 when it holds no presented frame.
// After three swapped presents it holds frame 2, two behind the frame 4 about to be drawn, so 2;
// where Present copied, or the frame was copied back, it holds frame 3, so 1.
int GlDevice::BackBufferAge() const {
    if (backBufferBehind_) return presentCount_ >= 2 ? 2 : 0;
    return presentCount_ >= 1 ? 1 : 0;
}

void GlDevice::SetViewport(const DeviceViewport& viewport) {
    viewport_ = viewport;
    // Device rows count from the top, GL rows from the bottom: on a 480-row target a viewport at y
    // 10 and 100 high starts at GL row 480 - 10 - 100 = 370.
    const int glY = size_.height() - static_cast<int>(viewport.y) - static_cast<int>(viewport.height);
    gl_->glViewport(static_cast<GLint>(viewport.x), glY, static_cast<GLsizei>(viewport.width),
                    static_cast<GLsizei>(viewport.height));
    gl_->glDepthRange(viewport.minZ, viewport.maxZ);
    uniformsDirty_ = true;
}

void GlDevice::SetTransform(TransformKind kind, const glm::mat4& matrix) {
    (kind == TransformKind::World ? world_ : kind == TransformKind::View ? view_ : projection_) = matrix;
    uniformsDirty_ = true;
}

glm::mat4 GlDevice::GetTransform(TransformKind kind) const {
    return kind == TransformKind::World ? world_ : kind == TransformKind::View ? view_ : projection_;
}

void GlDevice::SetRenderStates(const RenderStates& states) {
    // No GL call is made here; the flags mark both the GL state and the uniforms as stale.
    states_ = states;
    glStateDirty_ = uniformsDirty_ = true;
}

void GlDevice::SetTextureStage(const TextureStageState& stage) {
    stage_ = stage;
    samplerDirty_ = uniformsDirty_ = true;
}

void GlDevice::SetTexture(TexturePtr texture) {
    // Bound at once on unit 0, with no dirty flag. The pointer is kept because RestoreFrameState
    // binds the texture again after a present pass.
    texture_ = std::move(texture);
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, texture_ ? TextureName(*texture_) : 0);
}

void GlDevice::SetMaterial(const Material& material) {
    material_ = material;
    uniformsDirty_ = true;
}

void GlDevice::SetLight(const DirectionalLight& light) {
    light_ = light;
    uniformsDirty_ = true;
}

void GlDevice::LightEnable(bool enable) {
    lightEnabled_ = enable;
    uniformsDirty_ = true;
}

void GlDevice::SetVertexShader(VertexFormat format) {
    // Setting the same format again leaves the uniforms as they are.
    if (format_ != format) uniformsDirty_ = true;
    format_ = format;
}

void GlDevice::SetGammaRamp(const GammaRamp& ramp) {
    // Brings a 16-bit entry down to the 8-bit level it shows as. Entry 1 counts as unchanged at
    // 257, but also at 300, since 300 × 255 / 65535 is about 1.17 and rounds to 1; such a ramp
    // still takes the plain copy.
    auto level = [](uint16_t entry) { return static_cast<int>(std::lround(entry * 255.0 / 65535.0)); };
    rampIsIdentity_ = true;
    for (size_t i = 0; i < 256; ++i)
        rampIsIdentity_ = rampIsIdentity_ && level(ramp.red[i]) == static_cast<int>(i) &&
                          level(ramp.green[i]) == static_cast<int>(i) && level(ramp.blue[i]) == static_cast<int>(i);
    std::array<uint16_t, 256 * 3> texels{};
    for (int i = 0; i < 256; ++i) {
        texels[static_cast<size_t>(i) * 3] = ramp.red[i];
        texels[static_cast<size_t>(i) * 3 + 1] = ramp.green[i];
        texels[static_cast<size_t>(i) * 3 + 2] = ramp.blue[i];
    }
    // The ramp lives on unit 1, so uploading it does not disturb the texture bound for drawing on
    // unit 0. Unit 0 is made active again at the end.
    gl_->glActiveTexture(GL_TEXTURE1);
    gl_->glBindTexture(GL_TEXTURE_2D, rampTexture_.name());
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, texels.data());
    // Nearest filtering gives each level exactly its own entry instead of a blend with its
    // neighbours.
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    // There is only level 0; without this limit the GL would expect a full mipmap chain under a
    // mipmapping filter.
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl_->glActiveTexture(GL_TEXTURE0);
}

void GlDevice::ApplyGlState() {
    auto toggle = [this](GLenum cap, bool on) { on ? gl_->glEnable(cap) : gl_->glDisable(cap); };
    // Depth testing also needs a depth buffer, whatever the state asks for.
    toggle(GL_DEPTH_TEST, states_.zEnable && hasDepth_);
    gl_->glDepthFunc(GL_LEQUAL);
    gl_->glDepthMask(GL_TRUE);
    toggle(GL_CULL_FACE, states_.cull != CullMode::None);
    // The picture keeps its on-screen orientation, so the visible winding decides in both worlds.
    gl_->glFrontFace(states_.cull == CullMode::CounterClockwise ? GL_CW : GL_CCW);
    // Culling counter-clockwise faces names the clockwise side as front, so dropping the back
    // faces removes the counter-clockwise ones; culling clockwise faces is the reverse.
    gl_->glCullFace(GL_BACK);
    const GLenum fill = states_.fill == FillMode::Wireframe ? GL_LINE
                        : states_.fill == FillMode::Point   ? GL_POINT
                                                            : GL_FILL;
    gl_->glPolygonMode(GL_FRONT_AND_BACK, fill);
    toggle(GL_BLEND, states_.alphaBlendEnable);
    gl_->glBlendFunc(GlBlendFactor(states_.srcBlend), GlBlendFactor(states_.destBlend));
    toggle(GL_MULTISAMPLE, states_.multisampleAntialias);
    const bool offset = states_.depthBias != 0.0f || states_.slopeScaleDepthBias != 0.0f;
    toggle(GL_POLYGON_OFFSET_FILL, offset);
    // The GL takes the slope factor first and the constant steps second, the opposite of the order
    // the fields are declared in.
    if (offset) gl_->glPolygonOffset(states_.slopeScaleDepthBias, states_.depthBias);
    gl_->glDisable(GL_SCISSOR_TEST);
    glStateDirty_ = false;
}

// Writes the stage into a sampler object, whose settings override those stored in whichever
// texture is bound to unit 0. Neither filter uses mipmaps, and Anisotropic maps to linear plus the
// amount set below.
void GlDevice::ApplySampler() {
    auto filter = [](TextureFilter f) {
        return f == TextureFilter::Point || f == TextureFilter::None ? GL_NEAREST : GL_LINEAR;
    };
    gl_->glSamplerParameteri(sampler_.name(), GL_TEXTURE_MAG_FILTER, filter(stage_.magFilter));
    gl_->glSamplerParameteri(sampler_.name(), GL_TEXTURE_MIN_FILTER, filter(stage_.minFilter));
    const GLint wrap = stage_.address == TextureAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl_->glSamplerParameteri(sampler_.name(), GL_TEXTURE_WRAP_S, wrap);
    gl_->glSamplerParameteri(sampler_.name(), GL_TEXTURE_WRAP_T, wrap);
    if (anisotropyOffered_) {
        const bool anisotropic =
            stage_.magFilter == TextureFilter::Anisotropic || stage_.minFilter == TextureFilter::Anisotropic;
        // The GL rejects amounts below 1, hence the floor. The 1.0 for other filters matters too,
        // as the sampler object would otherwise keep the amount of an earlier stage.
        const float amount = anisotropic ? static_cast<float>(std::max<uint32_t>(1, stage_.maxAnisotropy)) : 1.0f;
        gl_->glSamplerParameterf(sampler_.name(), MaxAnisotropyParameter, amount);
    }
    gl_->glBindSampler(0, sampler_.name());
    samplerDirty_ = false;
}

void GlDevice::CountDraw(uint32_t triangles) {
    // From here the back buffer no longer matches the presented frame, so ReadPresentedImage
    // refuses to rebuild a window's picture from it.
    backBufferUntouched_ = false;
    ++stats_.drawCalls;
    stats_.triangles += triangles;
}

// Copies `count` vertices into the current format's stream, binds its vertex array and gives the
// first vertex's index there. A batch larger than the stream gets a store of its own size.
std::optional<GLint> GlDevice::StreamVertices(const void* vertices, uint32_t count, uint32_t stride) {
    const uint32_t formatStride = VertexStride(format_);
    const auto bytes = static_cast<GLsizeiptr>(count) * formatStride;
    Stream& stream = streams_[FormatSlot(format_)];
    gl_->glBindVertexArray(stream.vao.name());
    gl_->glBindBuffer(GL_ARRAY_BUFFER, stream.vbo.name());
    // Rounds up to a whole vertex so the division at the end is exact: with 36-byte vertices,
    // offset 100 becomes 135 / 36 × 36 = 108, vertex 3.
    GLsizeiptr offset = (stream.offset + formatStride - 1) / formatStride * formatStride;
    if (offset + bytes > stream.capacity) {
        // A larger batch raises the capacity for good, so later batches of that size fit as well.
        stream.capacity = std::max(stream.capacity, bytes);
        gl_->glBufferData(GL_ARRAY_BUFFER, stream.capacity, nullptr, GL_STREAM_DRAW); // a fresh store, no waiting
        offset = 0;
    }
    // Unsynchronised mapping skips waiting for the GPU. That holds only because offsets move
    // forward within a store and start again at 0 only with a fresh one, so bytes an earlier draw
    // may still be reading are not overwritten.
    void* target = gl_->glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes,
                                         GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (!target) return std::nullopt;
    const auto* source = static_cast<const uint8_t*>(vertices);
    auto* destination = static_cast<uint8_t*>(target);
    if (stride == formatStride) {
        std::memcpy(destination, source, static_cast<size_t>(bytes));
    } else {
        // With a different caller stride, each vertex is copied on its own. The smaller stride
        // limits the copy, so it neither reads past a source vertex nor spills into the next slot.
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(destination + i * formatStride, source + i * stride, std::min(stride, formatStride));
    }
    gl_->glUnmapBuffer(GL_ARRAY_BUFFER);
    stream.offset = offset + bytes;
    return static_cast<GLint>(offset / formatStride);
}

void GlDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    // An empty batch or missing vertices draws nothing and leaves the statistics alone.
    if (primitiveCount == 0 || !vertices) return;
    PrepareDraw();
    const uint32_t count = VertexCountOf(type, primitiveCount);
    const std::optional<GLint> first = StreamVertices(vertices, count, stride);
    if (!first) return;
    const GLenum mode = type == PrimitiveType::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    gl_->glDrawArrays(mode, *first, static_cast<GLsizei>(count));
    CountDraw(primitiveCount);
}

void GlDevice::DrawStreamedIndexed(PrimitiveType type, uint32_t vertexCount, uint32_t primitiveCount,
                                   const uint32_t* indices, const void* vertices, uint32_t stride) {
    if (primitiveCount == 0 || vertexCount == 0 || !indices || !vertices) return;
    // At least 1 here, as primitiveCount is not 0, so the search for the largest index has
    // something to look at.
    const uint32_t count = VertexCountOf(type, primitiveCount);
    // An index past the vertices would read outside them: nothing is drawn, as a failed call.
    if (*std::max_element(indices, indices + count) >= vertexCount) return;
    PrepareDraw();
    const std::optional<GLint> first = StreamVertices(vertices, vertexCount, stride);
    if (!first) return;
    // The element binding belongs to the stream's vertex array, bound above. A fresh store each
    // call: the last one may still be read by frames in flight.
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices_.name());
    gl_->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * sizeof(uint32_t), indices,
                      GL_STREAM_DRAW);
    const GLenum mode = type == PrimitiveType::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    // The caller's indices count from 0; the GL adds `first` to each. If the batch landed at
    // vertex 500, index 2 reads vertex 502.
    gl_->glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr, *first);
    CountDraw(primitiveCount);
}

void GlDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    (void)stencil;
    // Even a clear makes the back buffer differ from the presented frame.
    backBufferUntouched_ = false;
    const bool wholeTarget = viewport_.x == 0 && viewport_.y == 0 &&
                             static_cast<int>(viewport_.width) == size_.width() &&
                             static_cast<int>(viewport_.height) == size_.height();
    // After a swap the older picture may be dropped only if colour is cleared over the whole
    // target. A depth-only or partial clear keeps pixels, so the presented frame is copied back
    // first. This comes before the scissor test is switched on, because the copy switches it off.
    if ((flags & ClearFlags::Target) && wholeTarget)
        backBufferBehind_ = false; // every pixel is replaced
    else
        RestoreBackBuffer();
    GLbitfield mask = 0;
    if (flags & ClearFlags::Target) {
        const glm::vec4 c = ArgbToVec4(argb);
        gl_->glClearColor(c.r, c.g, c.b, c.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & ClearFlags::ZBuffer) && hasDepth_) {
        gl_->glClearDepth(z);
        // Clearing depth obeys the depth write mask, so writing has to be on.
        gl_->glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Only the viewport is cleared.
    gl_->glEnable(GL_SCISSOR_TEST);
    const int glY = size_.height() - static_cast<int>(viewport_.y) - static_cast<int>(viewport_.height);
    gl_->glScissor(static_cast<GLint>(viewport_.x), glY, static_cast<GLsizei>(viewport_.width),
                   static_cast<GLsizei>(viewport_.height));
    gl_->glClear(mask);
    // Scissor off and depth writes on are what ApplyGlState sets as well, so glStateDirty_ need
    // not be raised.
    gl_->glDisable(GL_SCISSOR_TEST);
}

GLuint GlDevice::SceneColourTexture() const { return multisampled_ ? resolveColour_.name() : sceneColour_.name(); }

// Shows the frame: through the gamma ramp (a plain copy while the ramp changes nothing) into the
// window, stretched when full screen, or into the presented image of an offscreen device.
void GlDevice::Present() {
    RestoreBackBuffer(); // presented twice without drawing: the same frame again
    // Logical window size times the pixel ratio gives real pixels: 800 × 600 at ratio 2 is shown
    // at 1600 × 1200.
    const QSize shown = window_ ? window_->size() * window_->devicePixelRatio() : size_;
    // Swapping bypasses the ramp, so it is allowed only while the ramp changes nothing; otherwise
    // the frame is drawn into the presented image and the back buffer keeps it unramped.
    if (swapPresentation_ && rampIsIdentity_) {
        // The finished back buffer becomes the presented image: no copy.
        std::swap(sceneFbo_, presentedFbo_);
        // The colour textures move with their framebuffers, so sceneFbo_ and sceneColour_ keep
        // describing the same target.
        std::swap(sceneColour_, presentedColour_);
        backBufferBehind_ = true;
    } else {
        ShowFrame(window_ ? context_->defaultFramebufferObject() : presentedFbo_.name(), shown, true);
    }
    if (window_) context_->swapBuffers(window_);
    RestoreFrameState();
    lastStats_ = stats_;
    stats_ = {};
    ++presentCount_;
    // Stays true until the next clear or counted draw; ReadPresentedImage checks it for a window.
    backBufferUntouched_ = true;
}

// The finished back buffer, through the ramp, into `target` at `shown` (the back buffer's own size
// or the window's); the multisampled frame is resolved first when asked.
void GlDevice::ShowFrame(GLuint target, QSize shown, bool resolve) {
    const int w = size_.width(), h = size_.height();
    // Wireframe or point mode would also apply to the triangle DrawThroughRamp covers the target
    // with.
    gl_->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl_->glDisable(GL_SCISSOR_TEST);
    // Samples are resolved at equal size first, because a multisampled source cannot be stretched
    // by a blit. With `resolve` false, resolveFbo_ must still hold the frame from an earlier call.
    if (multisampled_ && resolve) {
        gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_.name());
        gl_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_.name());
        gl_->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (rampIsIdentity_) {
        const bool stretched = shown != size_;
        gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_ ? resolveFbo_.name() : sceneFbo_.name());
        gl_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        gl_->glBlitFramebuffer(0, 0, w, h, 0, 0, shown.width(), shown.height(), GL_COLOR_BUFFER_BIT,
                               stretched ? GL_LINEAR : GL_NEAREST);
    } else {
        DrawThroughRamp(target, shown);
    }
}

// Back to the frame's own state after a pass of the device's own.
void GlDevice::RestoreFrameState() {
    gl_->glBindSampler(0, sampler_.name());
    gl_->glBindTexture(GL_TEXTURE_2D, texture_ ? TextureName(*texture_) : 0);
    BindBackBuffer();
    SetViewport(viewport_);
    glStateDirty_ = uniformsDirty_ = true;
    // Another program may be in use now, so the remembered variant can no longer be taken as the
    // active one.
    current_ = nullptr;
}

// Draws the frame as one triangle with the ramp looked up per channel. It leaves its own state
// behind, which is why RestoreFrameState follows each ShowFrame.
void GlDevice::DrawThroughRamp(GLuint target, QSize shown) {
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, target);
    gl_->glViewport(0, 0, shown.width(), shown.height());
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glDisable(GL_BLEND);
    gl_->glDisable(GL_CULL_FACE);
    gl_->glUseProgram(present_->name());
    gl_->glUniform1i(presentScene_, 0);
    gl_->glUniform1i(presentRamp_, 1);
    gl_->glActiveTexture(GL_TEXTURE1);
    gl_->glBindTexture(GL_TEXTURE_2D, rampTexture_.name());
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, SceneColourTexture());
    // At equal size nearest keeps each pixel exact; linear is for a stretched frame.
    const GLint filter = shown != size_ ? GL_LINEAR : GL_NEAREST;
    gl_->glSamplerParameteri(presentSampler_.name(), GL_TEXTURE_MIN_FILTER, filter);
    gl_->glSamplerParameteri(presentSampler_.name(), GL_TEXTURE_MAG_FILTER, filter);
    gl_->glBindSampler(0, presentSampler_.name());
    // The corners come from gl_VertexID, so no buffer is read, but a vertex array still has to be
    // bound for the draw. IDs 0, 1 and 2 give clip positions (-1, -1), (3, -1) and (-1, 3), enough
    // to cover the whole target.
    gl_->glBindVertexArray(emptyVao_.name());
    gl_->glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Returns the last presented frame at the back buffer's size. For a window the result is a null
// image if nothing was presented yet or the back buffer was touched since.
QImage GlDevice::ReadPresentedImage() {
    if (window_) {
        // The window's buffers follow the window and may already be smaller than the frame (a
        // resize the device has not been made again for): they are never read. The presented
        // picture is made again, at the frame's size, from the back buffer, which still holds it
        // until the next frame draws.
        if (presentCount_ == 0 || !backBufferUntouched_) return {};
        // No new resolve: Present already resolved this frame, and nothing has been drawn since.
        ShowFrame(presentedFbo_.name(), size_, false);
        RestoreFrameState();
    }
    // Four bytes a pixel leave no padding at the row ends, so the GL can write straight into the
    // image.
    QImage image(size_, QImage::Format_RGBA8888);
    gl_->glBindFramebuffer(GL_READ_FRAMEBUFFER, presentedFbo_.name());
    gl_->glReadPixels(0, 0, size_.width(), size_.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    BindBackBuffer();
    // The screen keeps no alpha.
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) row[x * 4 + 3] = 255;
    }
    // The GL delivers the bottom row first, while an image starts at the top, so the rows are
    // flipped.
    return image.mirrored(false, true);
}

} // namespace orvalis::viewer
