/*
 * Stands between an engine and its device: a test moves the real device in, puts the recorder in
 * its place, and calls then pass through to the real one. Text and draws are noted before they are
 * forwarded, a texture only after the real device has made it. Draws from raw vertices carry no
 * format, so their entry depends on the last SetVertexShader call made through the recorder. The
 * records build up across frames until the test calls Forget.
 */
#pragma once
// A device that forwards every call to a real one and keeps the texts drawn and the draw calls
// per vertex format, so tests can read what a frame drew besides its pixels.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/render/RenderDevice.h"

namespace orvalis::viewer::testing {

// Buffers, fonts and textures it returns are the wrapped device's own objects, so they can be
// handed back to it unchanged. A method added to RenderDevice needs its own forward here, or the
// call does not reach the wrapped device.
class RecordingDevice final : public RenderDevice {
  public:
    // Takes ownership; inner must not be null, since the forwards dereference it without a check.
    explicit RecordingDevice(std::unique_ptr<RenderDevice> inner) : inner_(std::move(inner)) {}

    std::vector<std::string> texts;          // every DrawText since the last Forget
    std::vector<VertexFormat> drawFormats;   // the vertex format of every draw since the last Forget
    std::vector<TexturePtr> createdTextures; // every texture made from an image, in order
    // Entry i belongs to createdTextures[i]: the two lists grow together.
    std::vector<QRgb> createdTopLeft;        // the top-left texel of each of those images
    std::function<void()> afterPresent;      // runs after every Present, e.g. to read the picture
    // Leaves the texture lists and format_ alone, so the format last set still labels the next raw
    // draw.
    void Forget() {
        texts.clear();
        drawFormats.clear();
    }
    // Calls made through this reference are not recorded, and a SetVertexShader on it leaves
    // format_ as it was.
    RenderDevice& inner() { return *inner_; }

    DeviceCaps GetDeviceCaps() const override { return inner_->GetDeviceCaps(); }
    DeviceViewport GetViewport() const override { return inner_->GetViewport(); }
    void SetViewport(const DeviceViewport& v) override { inner_->SetViewport(v); }
    void SetTransform(TransformKind kind, const glm::mat4& m) override { inner_->SetTransform(kind, m); }
    glm::mat4 GetTransform(TransformKind kind) const override { return inner_->GetTransform(kind); }
    void SetRenderStates(const RenderStates& s) override { inner_->SetRenderStates(s); }
    const RenderStates& GetRenderStates() const override { return inner_->GetRenderStates(); }
    void SetTextureStage(const TextureStageState& s) override { inner_->SetTextureStage(s); }
    const TextureStageState& GetTextureStage() const override { return inner_->GetTextureStage(); }
    void SetTexture(TexturePtr t) override { inner_->SetTexture(std::move(t)); }
    void SetMaterial(const Material& m) override { inner_->SetMaterial(m); }
    void SetLight(const DirectionalLight& l) override { inner_->SetLight(l); }
    void LightEnable(bool e) override { inner_->LightEnable(e); }
    void SetGammaRamp(const GammaRamp& r) override { inner_->SetGammaRamp(r); }
    void SetVertexShader(VertexFormat f) override {
        format_ = f;
        inner_->SetVertexShader(f);
    }
    Result<TexturePtr> CreateTexture(const TextureImage& image) override {
        auto texture = inner_->CreateTexture(image);
        // A failed creation adds to neither list, which keeps their indices in step; the error
        // goes back to the caller unchanged.
        if (texture) {
            createdTextures.push_back(*texture);
            createdTopLeft.push_back(image.argb.pixel(0, 0));
        }
        return texture;
    }
    // There is no image to take a texel from here, so these textures are not listed.
    Result<TexturePtr> CreateTexture(int w, int h, int32_t f) override { return inner_->CreateTexture(w, h, f); }
    Result<LockedRect> LockRect(Texture& t) override { return inner_->LockRect(t); }
    Result<void> UnlockRect(Texture& t) override { return inner_->UnlockRect(t); }
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(VertexFormat f, std::span<const std::byte> v) override {
        return inner_->CreateVertexBuffer(f, v);
    }
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::span<const uint32_t> i) override {
        return inner_->CreateIndexBuffer(i);
    }
    void UpdateIndexBuffer(IndexBuffer& b, std::span<const uint32_t> i) override { inner_->UpdateIndexBuffer(b, i); }
    void DrawPrimitiveUP(PrimitiveType type, uint32_t count, const void* v, uint32_t stride) override {
        // One entry per call, whatever the count: a SetVertexShader followed by two draws of 100
        // primitives adds that format twice.
        drawFormats.push_back(format_);
        inner_->DrawPrimitiveUP(type, count, v, stride);
    }
    void DrawStreamedIndexed(PrimitiveType type, uint32_t vertexCount, uint32_t count, const uint32_t* indices,
                             const void* v, uint32_t stride) override {
        drawFormats.push_back(format_);
        inner_->DrawStreamedIndexed(type, vertexCount, count, indices, v, stride);
    }
    void DrawIndexed(const VertexBuffer& v, const IndexBuffer& i, uint32_t first, uint32_t count) override {
        // The buffer knows its own format, so format_ is neither read nor changed.
        drawFormats.push_back(v.Format());
        inner_->DrawIndexed(v, i, first, count);
    }
    void DrawIndexedInstanced(const VertexBuffer& v, const IndexBuffer& i, uint32_t first, uint32_t count,
                              std::span<const glm::mat4> worlds) override {
        // An instanced draw is one entry too: 50 matrices in worlds still add a single format.
        drawFormats.push_back(v.Format());
        inner_->DrawIndexedInstanced(v, i, first, count, worlds);
    }
    std::unique_ptr<Font> CreateFont(const std::string& family, int size, bool bold) override {
        return inner_->CreateFont(family, size, bold);
    }
    void DrawText(Font& font, std::string_view text, const Rect& rect, uint32_t argb) override {
        // Copies the characters, so the record does not depend on the caller's buffer living on.
        texts.emplace_back(text);
        inner_->DrawText(font, text, rect, argb);
    }
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        inner_->Clear(flags, argb, z, stencil);
    }
    void BeginScene() override { inner_->BeginScene(); }
    void EndScene() override { inner_->EndScene(); }
    void Present() override {
        inner_->Present();
        // Runs after the forward, so ReadPresentedImage in the hook gives the frame just
        // presented. The test guards against an empty std::function, which would throw; a hook
        // that calls Present re-enters here.
        if (afterPresent) afterPresent();
    }
    QImage ReadPresentedImage() override { return inner_->ReadPresentedImage(); }
    FrameStats CurrentFrameStats() const override { return inner_->CurrentFrameStats(); }
    FrameStats LastFrameStats() const override { return inner_->LastFrameStats(); }
    uint64_t PresentCount() const override { return inner_->PresentCount(); }
    bool BackBufferUntouched() const override { return inner_->BackBufferUntouched(); }
    int BackBufferAge() const override { return inner_->BackBufferAge(); }
    void AcceptBackBufferAsIs() override { inner_->AcceptBackBufferAsIs(); }

  private:
    std::unique_ptr<RenderDevice> inner_;
    // The label for raw draws made before any SetVertexShader has passed through the recorder.
    VertexFormat format_ = VertexFormat::Terrain;
};

} // namespace orvalis::viewer::testing
