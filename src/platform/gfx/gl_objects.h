// Owning handles for GL objects and the shader programs the renderer builds from source.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <utility>

#include "host/result.h"

namespace kivo {

// One GL name that is deleted with its owner; moves hand the name over.
template <void (*Delete)(GLuint)>
class GlName {
  public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    ~GlName() { Reset(); }
    GLuint get() const { return name_; }
    void Reset() {
        if (name_) Delete(name_);
        name_ = 0;
    }

  private:
    GLuint name_ = 0;
};

void DeleteGlTexture(GLuint name);
void DeleteGlBuffer(GLuint name);
void DeleteGlVertexArray(GLuint name);
void DeleteGlFramebuffer(GLuint name);
void DeleteGlRenderbuffer(GLuint name);
void DeleteGlProgram(GLuint name);

using GlTexture = GlName<DeleteGlTexture>;
using GlBuffer = GlName<DeleteGlBuffer>;
using GlVertexArray = GlName<DeleteGlVertexArray>;
using GlFramebuffer = GlName<DeleteGlFramebuffer>;
using GlRenderbuffer = GlName<DeleteGlRenderbuffer>;
using GlProgram = GlName<DeleteGlProgram>;

GlTexture MakeGlTexture();
GlBuffer MakeGlBuffer();
GlVertexArray MakeGlVertexArray();

// Compiles and links a program from GLSL ES 3.00 sources; the error carries the compiler's log and names
// the program.
Result<GlProgram> BuildProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);

// The first GL error since the last call, as text naming `what`; OK when there is none.
Status CheckGl(const std::string& what);

}  // namespace kivo
