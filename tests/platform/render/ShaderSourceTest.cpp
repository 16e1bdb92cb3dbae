// One set of shader sources for both drivers: the desktop's GLSL 3.30 core and
// the browser's GLSL ES 3.00.

#include <gtest/gtest.h>

#include "platform/render/ShaderProgram.h"

namespace roamer::test {
namespace {

TEST(ShaderSourceTest, EachDialectGetsItsOwnVersionLineFirst) {
    const std::string es = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                           "precision highp sampler2D;\n";
    struct Case {
        const char* what;
        std::string source;
        GlslDialect dialect;
        std::string expected;
    };
    const Case cases[] = {
        {"desktop, as written", "#version 330 core\nvoid main() {}\n", GlslDialect::Core330,
         "#version 330 core\nvoid main() {}\n"},
        {"desktop, no version line", "void main() {}\n", GlslDialect::Core330,
         "#version 330 core\nvoid main() {}\n"},
        {"browser, the desktop line replaced", "#version 330 core\nvoid main() {}\n", GlslDialect::Es300,
         es + "void main() {}\n"},
        {"browser, after blank lines", "\n  \n#version 330 core\nin vec2 v;\n", GlslDialect::Es300,
         es + "in vec2 v;\n"},
        {"browser, no version line", "out vec4 c;\n", GlslDialect::Es300, es + "out vec4 c;\n"},
        {"browser, a version line and nothing after", "#version 330 core", GlslDialect::Es300, es},
        // A directive later in the source is the compiler's business, not a
        // first line to replace.
        {"browser, #version not first", "int x;\n#version 330 core\n", GlslDialect::Es300,
         es + "int x;\n#version 330 core\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShaderSourceFor(c.source, c.dialect), c.expected) << c.what;
}

} // namespace
} // namespace roamer::test
