// GL object deletion and shader program building.
#include "platform/gfx/gl_objects.h"

#include <cstdio>
#include <vector>

namespace kivo {

// Creates and deletes GL objects, builds shader programs and turns GL errors into Status values.
// The delete functions serve as template arguments of GlName, which calls them when an owner dies
// or is reset. BuildProgram compiles both shaders through Compile, links them, and puts the
// driver's log in the error when a step fails. Everything here needs a current GL context,
// including the destruction of a handle that holds a name.
void DeleteGlTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void DeleteGlBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void DeleteGlVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void DeleteGlFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void DeleteGlRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
void DeleteGlProgram(GLuint name) {
    glDeleteProgram(name);
}

GlTexture MakeGlTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}

GlBuffer MakeGlBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}

GlVertexArray MakeGlVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log; keeping at
    // least one zeroed byte makes data() a valid empty string then.
    std::vector<char> log(std::size_t(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    return log.data();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(std::size_t(length > 0 ? length : 1));
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    return log.data();
}

Result<GLuint> Compile(const std::string& name, GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the shader is deleted, as it goes with it.
        std::string log = ShaderLog(shader);
        glDeleteShader(shader);
        return Result<GLuint>::Error("shader program '" + name + "': the " +
                                     (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                     " shader does not compile: " + log);
    }
    // On success the caller owns the raw shader name and must delete it.
    return shader;
}

}  // namespace

Result<GlProgram> BuildProgram(const std::string& name, const char* vertexSource,
                               const char* fragmentSource) {
    auto vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return vertex.status();
    auto fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        // The vertex shader is a plain name without an owner, so this early return has to free it
        // by hand.
        glDeleteShader(*vertex);
        return fragment.status();
    }
    // From here the handle owns the program, so a failed link deletes it on return, after
    // ProgramLog has read it.
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), *vertex);
    glAttachShader(program.get(), *fragment);
    glLinkProgram(program.get());
    // Attached shaders are only marked for deletion; GL frees them once the program that holds
    // them is gone, so this is right whether or not the link worked.
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        return Result<GlProgram>::Error("shader program '" + name +
                                        "' does not link: " + ProgramLog(program.get()));
    return program;
}

Status CheckGl(const std::string& what) {
    // glGetError clears the flag it returns, so an error left by earlier calls is reported under
    // this `what`. GL_INVALID_OPERATION, for example, reads as 0x0502.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return Status::Ok();
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", error);
    return Status::Error(what + ": GL error " + code);
}

}  // namespace kivo
