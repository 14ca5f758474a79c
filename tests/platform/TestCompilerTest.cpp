// The test programs' compiler (cmake/TestCompiler.cmake, cmake/compile-with) in a fixture project: a
// test program compiles with clang where it is installed and the rest with the build's compiler; the
// sanitizer build and VELLORA_TEST_CXX=OFF keep GCC for the tests too. Under clang the precompiled
// header is clang's, made again when its header changes; a warning option only GCC knows is passed
// over, and a warning clang gives still fails the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <system_error>

#include "tests/harness/ScratchTree.h"

namespace test_compiler_test {

namespace fs = std::filesystem;

constexpr const char* kProject = R"(cmake_minimum_required(VERSION 3.25)
project(compiler_fixture CXX)
set(CMAKE_CXX_STANDARD 20)
add_compile_options(-Wall -Wextra -Werror -Wuseless-cast)
include(${VELLORA_CMAKE_DIR}/TestCompiler.cmake)
add_library(lib STATIC lib.cpp)
add_executable(tests test.cpp)
target_link_libraries(tests PRIVATE lib)
target_compile_options(tests PRIVATE -O0)
target_compile_definitions(tests PRIVATE EXPECT_CLANG=${EXPECT_CLANG})
target_precompile_headers(tests PRIVATE <string> ${CMAKE_SOURCE_DIR}/Shared.h)
vellora_test_compiler(tests)
)";

constexpr const char* kTest = R"(#if defined(__clang__) != EXPECT_CLANG
#error the test compiled by the wrong compiler
#endif
int lib();
int main() { return lib() + sharedValue - 3; }
)";

class TestCompilerTest : public testsupport::ScratchTreeTest {
protected:
    int configure(const std::string& options, std::string& output) {
        return run("cmake -S " + root_.string() + " -B " + (root_ / "build").string() +
                       " -G Ninja -DVELLORA_CMAKE_DIR=" + (fs::path(VELLORA_SOURCE_DIR) / "cmake").string() + " " +
                       options,
                   output);
    }
    int build(std::string& output) { return run("cmake --build " + (root_ / "build").string(), output); }
};

bool clangInstalled() { return std::system("command -v clang++ >/dev/null 2>&1") == 0; }

TEST_F(TestCompilerTest, TestsCompileWithClangAndTheRestWithGcc) {
    if (!clangInstalled()) GTEST_SKIP() << "clang++ is not installed";
    plant({{"CMakeLists.txt", kProject},
           {"Shared.h", "#pragma once\nconstexpr int sharedValue = 1;\n"},
           {"lib.cpp", "#ifdef __clang__\n#error the library compiled by clang\n#endif\nint lib() { return 2; }\n"},
           {"test.cpp", kTest}});
    std::string output;
    ASSERT_EQ(configure("-DEXPECT_CLANG=1", output), 0) << output;
    ASSERT_EQ(build(output), 0) << output;
    ASSERT_EQ(run((root_ / "build/tests").string(), output), 0) << output;
    std::ifstream pch(root_ / "build/CMakeFiles/tests.dir/cmake_pch.hxx.gch", std::ios::binary);
    std::string magic(4, '\0');
    pch.read(magic.data(), 4);
    EXPECT_EQ(magic, "CPCH");

    // The precompiled header is made again from its changed header, not read in its place.
    plant({{"Shared.h", "#pragma once\nconstexpr int sharedValue = 1;\nvoid added();\n"}});
    ASSERT_EQ(build(output), 0) << output;

    // A warning of clang's fails the build as GCC's do.
    plant({{"test.cpp", std::string(kTest) + "class Unused {\n    int never_ = 0;\n};\n"}});
    EXPECT_NE(build(output), 0);
    EXPECT_NE(output.find("-Wunused-private-field"), std::string::npos) << output;
}

TEST_F(TestCompilerTest, TheSanitizerBuildAndAnOptOutKeepGccForTheTests) {
    for (const char* options : {"-DVELLORA_SANITIZE=ON", "-DVELLORA_TEST_CXX=OFF"}) {
        SCOPED_TRACE(options);
        std::error_code ec;
        fs::remove_all(root_ / "build", ec);
        plant({{"CMakeLists.txt", kProject},
               {"Shared.h", "#pragma once\nconstexpr int sharedValue = 1;\n"},
               {"lib.cpp", "int lib() { return 2; }\n"},
               {"test.cpp", kTest}});
        std::string output;
        ASSERT_EQ(configure(std::string("-DEXPECT_CLANG=0 ") + options, output), 0) << output;
        EXPECT_EQ(build(output), 0) << output;
    }
}

}  // namespace test_compiler_test
