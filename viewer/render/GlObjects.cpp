/*
 * Creates and deletes OpenGL objects on behalf of GlObject. The Make functions ask GL for a name
 * through the shared GlContextLife and wrap it in an owner that holds only a weak reference to
 * that life. Release later uses the reference to tell whether there is still a context to delete
 * from.
 */
#include "viewer/render/GlObjects.h"

namespace orvalis::viewer {

// Can be called repeatedly: the name is zeroed at the end, and zero, also the state of a default
// or moved-from object, returns at once.
void GlObject::Release() {
    if (name_ == 0) return;
    // Once the context's life has expired, no GL call is made and the name is simply forgotten.
    if (auto life = life_.lock()) {
        GlFunctions* gl = life->gl;
        switch (kind_) {
        case GlKind::Buffer:
            gl->glDeleteBuffers(1, &name_);
            break;
        case GlKind::VertexArray:
            gl->glDeleteVertexArrays(1, &name_);
            break;
        case GlKind::Texture:
            gl->glDeleteTextures(1, &name_);
            break;
        case GlKind::Sampler:
            gl->glDeleteSamplers(1, &name_);
            break;
        case GlKind::Framebuffer:
            gl->glDeleteFramebuffers(1, &name_);
            break;
        case GlKind::Renderbuffer:
            gl->glDeleteRenderbuffers(1, &name_);
            break;
        case GlKind::Program:
            gl->glDeleteProgram(name_);
            break;
        case GlKind::Shader:
            gl->glDeleteShader(name_);
            break;
        }
    }
    name_ = 0;
}

namespace {
// Shared by the factories below, which differ only in kind and glGen call. The kind must match the
// call, because Release picks the delete function by it. The life must not be null here.
template <class Gen> GlObject Make(const std::shared_ptr<GlContextLife>& life, GlKind kind, Gen gen) {
    GLuint name = 0;
    gen(life->gl, &name);
    return GlObject(life, kind, name);
}
} // namespace

GlObject GlObject::MakeBuffer(const std::shared_ptr<GlContextLife>& life) {
    return Make(life, GlKind::Buffer, [](GlFunctions* gl, GLuint* n) { gl->glGenBuffers(1, n); });
}
GlObject GlObject::MakeVertexArray(const std::shared_ptr<GlContextLife>& life) {
    return Make(life, GlKind::VertexArray, [](GlFunctions* gl, GLuint* n) { gl->glGenVertexArrays(1, n); });
}
GlObject GlObject::MakeTexture(const std::shared_ptr<GlContextLife>& life) {
    return Make(life, GlKind::Texture, [](GlFunctions* gl, GLuint* n) { gl->glGenTextures(1, n); });
}
GlObject GlObject::MakeSampler(const std::shared_ptr<GlContextLife>& life) {
    return Make(life, GlKind::Sampler, [](GlFunctions* gl, GLuint* n) { gl->glGenSamplers(1, n); });
}
GlObject GlObject::MakeFramebuffer(const std::shared_ptr<GlContextLife>& life) {
    return Make(life, GlKind::Framebuffer, [](GlFunctions* gl, GLuint* n) { gl->glGenFramebuffers(1, n); });
}
GlObject GlObject::MakeRenderbuffer(const std::shared_ptr<GlContextLife>& life) {
    return Make(life, GlKind::Renderbuffer, [](GlFunctions* gl, GLuint* n) { gl->glGenRenderbuffers(1, n); });
}

} // namespace orvalis::viewer
