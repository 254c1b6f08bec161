// Every program compiles as desktop GLSL 3.30 and as GLSL ES 3.00 (what
// phones speak), checked offline by the reference compiler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/render/Shaders.h"
#include "tests/support/TempDir.h"

namespace {

using engine::shaders::Dialect;

// glslangValidator's exit status and output for one stage (".vert" or ".frag").
int Validate(const std::filesystem::path& file, const std::string& source, std::string& output) {
    std::ofstream(file) << source;
    const auto log = file.string() + ".log";
    const int status = std::system(("glslangValidator '" + file.string() + "' > '" + log + "' 2>&1").c_str());
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShaderDialects, EveryProgramCompilesForDesktopAndForPhones) {
    if (std::system("command -v glslangValidator > /dev/null 2>&1") != 0) {
        if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") FAIL() << "glslangValidator missing";
        GTEST_SKIP() << "glslangValidator is not installed (scripts/deps installs glslang-tools)";
    }
    testing_support::TempDir dir("shaders");
    for (const auto& program : engine::shaders::kPrograms)
        for (Dialect dialect : {Dialect::Glsl330, Dialect::GlslEs300}) {
            const std::string tag = std::string(program.name) + (dialect == Dialect::GlslEs300 ? "-es" : "-330");
            std::string output;
            EXPECT_EQ(Validate(dir / (tag + ".vert"), engine::shaders::Versioned(program.vertex, dialect), output), 0)
                << tag << " vertex:\n"
                << output;
            EXPECT_EQ(Validate(dir / (tag + ".frag"), engine::shaders::Versioned(program.fragment, dialect), output), 0)
                << tag << " fragment:\n"
                << output;
        }
}

// The checker itself refuses what ES lacks, so the test above can fail.
TEST(ShaderDialects, AnEsOnlyFaultIsCaught) {
    if (std::system("command -v glslangValidator > /dev/null 2>&1") != 0) GTEST_SKIP() << "no glslangValidator";
    testing_support::TempDir dir("shaders");
    // An implicit int-to-float conversion: fine in 3.30, refused by ES 3.00.
    const char* body = "out vec4 c;\nvoid main() { float f = 1; c = vec4(f); }\n";
    std::string output;
    EXPECT_EQ(Validate(dir / "ok.frag", engine::shaders::Versioned(body, Dialect::Glsl330), output), 0) << output;
    EXPECT_NE(Validate(dir / "bad.frag", engine::shaders::Versioned(body, Dialect::GlslEs300), output), 0) << output;
}

}  // namespace
