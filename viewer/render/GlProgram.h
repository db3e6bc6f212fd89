#pragma once
// A linked GLSL program; a compile or link failure comes back as an error carrying the log.
#include <string>
#include <unordered_map>

#include "shared/Result.h"
#include "viewer/render/GlObjects.h"

namespace orvalis::viewer {

class GlProgram {
  public:
    static Result<GlProgram> Build(const std::shared_ptr<GlContextLife>& life, const char* vertexSource,
                                   const char* fragmentSource);

    GLuint name() const { return program_.name(); }
    // Location of a uniform, looked up once; -1 for one the compiler dropped.
    GLint Uniform(const char* uniformName);

  private:
    GlProgram(GlObject program, GlFunctions* gl) : program_(std::move(program)), gl_(gl) {}
    GlObject program_;
    GlFunctions* gl_ = nullptr;
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace orvalis::viewer
