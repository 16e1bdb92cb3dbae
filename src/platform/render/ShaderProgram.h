#pragma once

#include <string>
#include <string_view>

namespace roamer {

// The GLSL a driver takes: 3.30 core on the desktop, ES 3.00 in the browser (WebGL 2).
enum class GlslDialect { Core330, Es300 };

#ifdef __EMSCRIPTEN__
inline constexpr GlslDialect kGlslDialect = GlslDialect::Es300;
#else
inline constexpr GlslDialect kGlslDialect = GlslDialect::Core330;
#endif

// The shaders are written once, in the common part of both dialects, under a
// `#version 330 core` line. For ES that line gives way to ES's own and its
// default precisions; the desktop gets a source with a `#version` line as it
// is. A source without one is given the dialect's.
std::string ShaderSourceFor(std::string_view source, GlslDialect dialect);

// A linked GLSL program. Uniform locations are looked up by the owner once,
// after linking, never per frame.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False, with the compiler's or linker's log in `error`, on failure. The
    // sources are given the dialect of this build (ShaderSourceFor).
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned Id() const { return program; }
    int Uniform(const char* name) const;

private:
    unsigned program = 0;
};

} // namespace roamer
