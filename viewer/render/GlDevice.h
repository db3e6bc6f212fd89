/*
 * Holds the viewer's drawing state in ordinary members and renders from it with OpenGL. Calls such
 * as SetRenderStates, SetTexture and SetTransform describe what later draws use, so state is set
 * first and stays in force until replaced. The state's switches select a shader program from a map
 * of variants, draws land in the back buffer, and Present ends the frame. Text takes the same
 * route: a cached texture is drawn as a quad through DrawPrimitiveUP.
 */
#pragma once
// The OpenGL 3.3 core implementation of RenderDevice. Frames are drawn into an off-screen back
// buffer (multisampled when asked), and Present runs a final pass through the gamma ramp into the
// presented image, which is then shown on the window (stretched to it when full screen).
#include <array>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>

#include "viewer/render/GlDisplay.h"
#include "viewer/render/GlObjects.h"
#include "viewer/render/GlProgram.h"
#include "viewer/render/RenderDevice.h"

namespace orvalis::viewer {

// The defaults describe a single-sampled device without window or depth buffer. backBufferSize has
// no usable default, since a default QSize is invalid, so the caller must fill it in.
struct GlDeviceSetup {
    QWindow* window = nullptr; // null: present into an image only
    QSize backBufferSize;
    int32_t backBufferFormat = SurfaceFormat::X8R8G8B8;
    int32_t depthFormat = SurfaceFormat::Unknown; // Unknown: no depth buffer
    bool multisample = false;
    int swapInterval = 1;
    int backBufferCount = 1;
};

class GlDevice final : public RenderDevice {
  public:
    // The constructor is private and cannot report failure, so a device is obtained here and a
    // failed set-up comes back in the Result.
    static Result<std::unique_ptr<GlDevice>> Create(const GlDeviceSetup& setup);
    ~GlDevice() override;

    DeviceCaps GetDeviceCaps() const override { return caps_; }
    DeviceViewport GetViewport() const override { return viewport_; }
    void SetViewport(const DeviceViewport& viewport) override;
    void SetTransform(TransformKind kind, const glm::mat4& matrix) override;
    glm::mat4 GetTransform(TransformKind kind) const override;
    void SetRenderStates(const RenderStates& states) override;
    // Returns the live member, not a snapshot: the next SetRenderStates changes what the reference
    // shows. Copy it to restore it later.
    const RenderStates& GetRenderStates() const override { return states_; }
    void SetTextureStage(const TextureStageState& stage) override;
    const TextureStageState& GetTextureStage() const override { return stage_; }
    void SetTexture(TexturePtr texture) override;
    void SetMaterial(const Material& material) override;
    void SetLight(const DirectionalLight& light) override;
    void LightEnable(bool enable) override;
    void SetGammaRamp(const GammaRamp& ramp) override;
    void SetVertexShader(VertexFormat format) override;

    Result<TexturePtr> CreateTexture(const TextureImage& image) override;
    Result<TexturePtr> CreateTexture(int width, int height, int32_t format) override;
    // Relies on the level 0 copy that GlTexture keeps in memory for textures made empty, that is,
    // by the overload taking a size and format.
    Result<LockedRect> LockRect(Texture& texture) override;
    Result<void> UnlockRect(Texture& texture) override;

    std::unique_ptr<VertexBuffer> CreateVertexBuffer(VertexFormat format, std::span<const std::byte> vertices) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::span<const uint32_t> indices) override;
    void UpdateIndexBuffer(IndexBuffer& buffer, std::span<const uint32_t> indices) override;

    // The count is in primitives, not vertices: a strip of 2 triangles reads 4 vertices, as the
    // quad in DrawText does.
    void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    void DrawStreamedIndexed(PrimitiveType type, uint32_t vertexCount, uint32_t primitiveCount, const uint32_t* indices,
                             const void* vertices, uint32_t stride) override;
    void DrawIndexed(const VertexBuffer& vertices, const IndexBuffer& indices, uint32_t firstIndex,
                     uint32_t indexCount) override;
    void DrawIndexedInstanced(const VertexBuffer& vertices, const IndexBuffer& indices, uint32_t firstIndex,
                              uint32_t indexCount, std::span<const glm::mat4> worlds) override;

    std::unique_ptr<Font> CreateFont(const std::string& family, int pointSize, bool bold) override;
    void DrawText(Font& font, std::string_view text, const Rect& rect, uint32_t argb) override;

    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    // OpenGL has no scene bracket, so both calls do nothing and draws do not depend on them.
    void BeginScene() override {}
    void EndScene() override {}
    void Present() override;

    QImage ReadPresentedImage() override;
    FrameStats CurrentFrameStats() const override { return stats_; }
    FrameStats LastFrameStats() const override { return lastStats_; }
    uint64_t PresentCount() const override { return presentCount_; }
    bool BackBufferUntouched() const override { return backBufferUntouched_; }
    int BackBufferAge() const override;
    // Clears the flag without touching a pixel, so the older frame stays in the back buffer. It
    // suits a caller that does not need the presented frame's contents there.
    void AcceptBackBufferAsIs() override { backBufferBehind_ = false; }

  private:
    // Incomplete at this point, and unique_ptr cannot delete an incomplete type, so code that
    // destroys a Variant, the device's destructor included, must be compiled where the full
    // definition is visible.
    struct Locations;
    struct Variant {
        std::unique_ptr<GlProgram> program;
        std::unique_ptr<Locations> loc;
    };
    struct Stream {
        GlObject vao, vbo;
        GLsizeiptr offset = 0, capacity = 0;
    };
    // The key is font, text, width and height. Colour is left out because it is applied when the
    // quad is drawn. A null texture means its creation failed.
    struct TextEntry {
        const Font* font = nullptr;
        std::string text;
        int width = 0, height = 0;
        TexturePtr texture;
    };

    GlDevice() = default;
    Result<void> Initialise(const GlDeviceSetup& setup);
    Result<void> MakeTargets(const GlDeviceSetup& setup);
    void MakeStreams();
    void ApplyGlState();
    void ApplySampler();
    void UploadUniforms();
    void PrepareDraw();
    uint32_t VariantKey() const;
    Result<void> BuildVariant(uint32_t key);
    void CountDraw(uint32_t triangles);
    std::optional<GLint> StreamVertices(const void* vertices, uint32_t count, uint32_t stride);
    void BindBackBuffer();
    void RestoreBackBuffer();
    GLuint SceneColourTexture() const;
    void ShowFrame(GLuint target, QSize shown, bool resolve);
    void RestoreFrameState();
    void DrawThroughRamp(GLuint target, QSize shown);
    const TextEntry& TextTexture(Font& font, std::string_view text, int width, int height);

    // Members are destroyed in reverse order, so the GL objects declared below go first, then
    // life_, then the context. Moving the context or life_ below them would end the life before
    // the objects could delete their names.
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> offscreen_;
    QWindow* window_ = nullptr;
    std::shared_ptr<GlContextLife> life_;
    GlFunctions* gl_ = nullptr;

    QSize size_;
    GlObject sceneFbo_, sceneColour_, sceneDepth_; // sceneColour_ is a texture unless multisampled
    // An ordinary sampler cannot read multisampled storage, so the samples are first combined into
    // this single-sampled target for the gamma pass.
    GlObject resolveFbo_, resolveColour_;          // only with multisampling
    GlObject presentedFbo_, presentedColour_;
    bool multisampled_ = false;
    bool swapPresentation_ = false; // Present swaps the back buffer and the presented image
    bool backBufferBehind_ = false; // the back buffer holds the frame before the presented one
    bool hasDepth_ = false;

    std::unordered_map<uint32_t, Variant> variants_; // the fixed-function program per switch combination
    // Meant to point at an element of variants_. Adding variants keeps such a pointer valid, since
    // unordered_map does not move its elements when it rehashes, but erasing the element would
    // leave it dangling.
    Variant* current_ = nullptr;
    uint32_t currentKey_ = 0;
    std::unique_ptr<GlProgram> present_;
    // OpenGL reports -1 for a uniform that is not active, and ignores values set at that location.
    GLint presentScene_ = -1, presentRamp_ = -1;
    // The three entries match the 0..2 range of FormatSlot; a fourth vertex format would need a
    // larger array.
    std::array<Stream, 3> streams_;
    GlObject streamIndices_;  // the indices of DrawStreamedIndexed
    // Each matrix takes four columns of four floats, 64 bytes. The view is already multiplied in,
    // so the contents are stale once the view changes.
    GlObject instanceBuffer_; // the world-view matrices of DrawIndexedInstanced
    std::vector<glm::mat4> instanceWorldViews_;
    bool instancing_ = false; // a variant with per-instance matrices for the draw in progress
    // A core profile context refuses to draw without a bound vertex array, even when the shader
    // reads no attributes; emptyVao_ fills that need.
    GlObject emptyVao_, sampler_, presentSampler_, rampTexture_;

    DeviceCaps caps_;
    DeviceViewport viewport_;
    RenderStates states_;
    TextureStageState stage_;
    TexturePtr texture_;
    Material material_;
    DirectionalLight light_;
    bool lightEnabled_ = false;
    // The 1.0f fills the diagonal and makes each an identity matrix.
    glm::mat4 world_{1.0f}, view_{1.0f}, projection_{1.0f};
    VertexFormat format_ = VertexFormat::Terrain;
    // These start set because a fresh context holds OpenGL's own defaults, not the values of the
    // members here.
    bool glStateDirty_ = true, uniformsDirty_ = true, samplerDirty_ = true;
    bool anisotropyOffered_ = false;
    bool rampIsIdentity_ = true;
    FrameStats stats_, lastStats_;
    uint64_t presentCount_ = 0;
    bool backBufferUntouched_ = false;

    // Entries sit behind unique_ptr in a list, so reordering never moves them in memory.
    std::list<std::unique_ptr<TextEntry>> textCache_; // most recently used first
};

} // namespace orvalis::viewer
