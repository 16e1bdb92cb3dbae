#pragma once

#include <string>

namespace roamer {

// A linked GLSL program. Uniform locations are looked up by the owner once,
// after linking, never per frame.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False, with the compiler's or linker's log in `error`, on failure.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned Id() const { return program; }
    int Uniform(const char* name) const;

private:
    unsigned program = 0;
};

} // namespace roamer
