/*
 * Compiles and links shader pairs and looks up their uniforms. Build compiles both stages, links
 * them and returns either a finished program or an error carrying the driver's log. Uniform then
 * answers from a cache that fills on first use of each name.
 */
#include "viewer/render/GlProgram.h"

#include <vector>

#include "viewer/render/DeviceResult.h"

namespace orvalis::viewer {

namespace {

std::string ShaderLog(GlFunctions* gl, GLuint shader) {
    GLint length = 0;
    gl->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log. At least
    // one character is kept so that the result is a valid empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl->glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

Result<GlObject> Compile(const std::shared_ptr<GlContextLife>& life, GLenum stage, const char* source) {
    GlFunctions* gl = life->gl;
    // The owner deletes the shader if compilation fails.
    GlObject shader(life, GlKind::Shader, gl->glCreateShader(stage));
    gl->glShaderSource(shader.name(), 1, &source, nullptr);
    gl->glCompileShader(shader.name());
    GLint ok = GL_FALSE;
    gl->glGetShaderiv(shader.name(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
        return MakeError(DeviceResult::InvalidCall, "shader compile failed: " + ShaderLog(gl, shader.name()));
    return shader;
}

} // namespace

Result<GlProgram> GlProgram::Build(const std::shared_ptr<GlContextLife>& life, const char* vertexSource,
                                   const char* fragmentSource) {
    auto vertex = Compile(life, GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return vertex.error();
    auto fragment = Compile(life, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) return fragment.error();
    GlFunctions* gl = life->gl;
    GlObject program(life, GlKind::Program, gl->glCreateProgram());
    // The shaders need to live only until the link is done. Their owners delete them when Build
    // returns; GL keeps an attached shader until the program goes.
    gl->glAttachShader(program.name(), vertex->name());
    gl->glAttachShader(program.name(), fragment->name());
    gl->glLinkProgram(program.name());
    GLint ok = GL_FALSE;
    gl->glGetProgramiv(program.name(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // A longer log is cut to fit, still ending in a zero.
        std::vector<char> log(4096, '\0');
        gl->glGetProgramInfoLog(program.name(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        return MakeError(DeviceResult::InvalidCall, std::string("shader link failed: ") + log.data());
    }
    return GlProgram(std::move(program), gl);
}

// Names the program does not use are cached too, as -1, which GL's uniform setters ignore.
// Locations are fixed by linking, which happens once in Build, so cached values stay valid.
GLint GlProgram::Uniform(const char* uniformName) {
    auto found = locations_.find(uniformName);
    if (found != locations_.end()) return found->second;
    const GLint location = gl_->glGetUniformLocation(program_.name(), uniformName);
    locations_.emplace(uniformName, location);
    return location;
}

} // namespace orvalis::viewer
