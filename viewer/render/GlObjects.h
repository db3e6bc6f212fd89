#pragma once
// Move-only owners of OpenGL object names. Each is made while its context is current and deletes
// its name when destroyed, provided the context still lives (a dead context took its objects along).
#include <memory>
#include <utility>

#include <QOpenGLFunctions_3_3_Core>

namespace orvalis::viewer {

using GlFunctions = QOpenGLFunctions_3_3_Core;

// Shared by the device and every object it made; expires when the context goes.
struct GlContextLife {
    GlFunctions* gl = nullptr;
};

enum class GlKind { Buffer, VertexArray, Texture, Sampler, Framebuffer, Renderbuffer, Program, Shader };

class GlObject {
  public:
    GlObject() = default;
    GlObject(const std::shared_ptr<GlContextLife>& life, GlKind kind, GLuint name)
        : life_(life), kind_(kind), name_(name) {}
    ~GlObject() { Release(); }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    GlObject(GlObject&& other) noexcept { *this = std::move(other); }
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            Release();
            life_ = std::move(other.life_);
            kind_ = other.kind_;
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }

    GLuint name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    // Deletes the underlying object. Must be called with the context current.
    void Release();

    static GlObject MakeBuffer(const std::shared_ptr<GlContextLife>& life);
    static GlObject MakeVertexArray(const std::shared_ptr<GlContextLife>& life);
    static GlObject MakeTexture(const std::shared_ptr<GlContextLife>& life);
    static GlObject MakeSampler(const std::shared_ptr<GlContextLife>& life);
    static GlObject MakeFramebuffer(const std::shared_ptr<GlContextLife>& life);
    static GlObject MakeRenderbuffer(const std::shared_ptr<GlContextLife>& life);

  private:
    std::weak_ptr<GlContextLife> life_;
    GlKind kind_ = GlKind::Buffer;
    GLuint name_ = 0;
};

} // namespace orvalis::viewer
