/*
 * Builds GL programs from GLSL text fitted to the dialect of the build. Build passes each stage
 * through Compile, which adapts the source with ShaderSourceFor, and then links the two. A failed
 * step deletes the GL objects made so far and leaves its log in error. Everything but
 * ShaderSourceFor talks to GL and needs a current context.
 */
#include "platform/render/ShaderProgram.h"

#include <epoxy/gl.h>

namespace roamer {
namespace {

// ES has no default precision for floats in fragment shaders; high precision
// keeps the lighting as smooth as the desktop's.
constexpr std::string_view kEsPrelude = "#version 300 es\n"
                                        "precision highp float;\n"
                                        "precision highp int;\n"
                                        "precision highp sampler2D;\n";
constexpr std::string_view kCorePrelude = "#version 330 core\n";

// GL's length counts the closing NUL, so a log that is not empty ends with one inside the string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

// Returns 0 on failure, which GL never uses for a real shader; error is written only then.
GLuint Compile(GLenum kind, const char* given, std::string& error) {
    const std::string text = ShaderSourceFor(given, kGlslDialect);
    const char* source = text.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    // The log belongs to the shader, so it is read before the delete.
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

} // namespace

std::string ShaderSourceFor(std::string_view source, GlslDialect dialect) {
    // The directive may follow blank lines and spaces, never anything else.
    const std::size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && source.substr(start, 8) == "#version") {
        if (dialect == GlslDialect::Core330)
            return std::string(source);
        const std::size_t end = source.find('\n', start);
        // Whatever stood before the directive goes with it: for Es300, "\n#version 330 core\nvoid
        // main() {}" becomes the prelude and "void main() {}". A directive without a line end
        // leaves the prelude alone.
        source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
    }
    std::string result(dialect == GlslDialect::Es300 ? kEsPrelude : kCorePrelude);
    result += source;
    return result;
}

ShaderProgram::~ShaderProgram() {
    if (program != 0)
        glDeleteProgram(program);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0)
        return false;
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Still attached, the shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return true;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, log.data());
    error = "shader link: " + log;
    glDeleteProgram(program);
    // Back to 0 so that the destructor does not delete the program a second time.
    program = 0;
    return false;
}

// Gives -1 for a name the linked program does not use; glUniform calls silently ignore that
// location.
int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program, name);
}

} // namespace roamer
