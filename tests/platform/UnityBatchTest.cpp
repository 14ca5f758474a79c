// The unity batches (cmake/UnityBatches.cmake) in a fixture project: a file sits in the batches of
// the wide headers it reaches, through other headers too; an edit to a wide header compiles only
// the batches that reach it, and configures nothing while the include lines stay; a file that newly
// includes one moves to its batch at the next build, without a configure by hand; options given to
// the files that reach a header go to their batches alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/harness/ScratchTree.h"

namespace unity_batch_test {

namespace fs = std::filesystem;

constexpr const char* kProject = R"(cmake_minimum_required(VERSION 3.25)
project(unity_fixture CXX)
include(${VELLORA_CMAKE_DIR}/UnityBatches.cmake)
set(VELLORA_UNITY_HEADERS screens=shell/Base.h errors=Error.h)
add_library(lib STATIC a.cpp b.cpp c.cpp d.cpp)
target_include_directories(lib PRIVATE ${CMAKE_SOURCE_DIR})
vellora_unity_batches(lib 2)
vellora_options_where_reached(lib shell/Base.h -DREACHES_BASE)
vellora_unity_depends()
)";

// A file compiled with the option given to the files that reach the base, and one without it.
const std::string kWithOption = "#ifndef REACHES_BASE\n#error option missing\n#endif\n";
const std::string kWithoutOption = "#ifdef REACHES_BASE\n#error option given\n#endif\n";

class UnityBatchTest : public testsupport::ScratchTreeTest {
protected:
    int build(std::string& output) { return run("cmake --build " + (root_ / "build").string(), output); }
    // The fixture's sources in the batch of that name ("screens_0"), as the build wrote it.
    std::string batch(const std::string& name) {
        std::ifstream in(root_ / "build/CMakeFiles/lib.dir/Unity" / ("unity_lib_" + name + "_cxx.cxx"));
        std::string text(std::istreambuf_iterator<char>(in), {});
        std::string files;
        for (const char* file : {"a.cpp", "b.cpp", "c.cpp", "d.cpp"}) {
            if (text.find(root_.string() + "/" + file) != std::string::npos)
                files += std::string(files.empty() ? "" : " ") + file;
        }
        return files;
    }
};

TEST_F(UnityBatchTest, FilesBatchByTheWideHeadersTheyReachAndFollowANewInclude) {
    plant({{"CMakeLists.txt", kProject},
           {"shell/Base.h", "#pragma once\nstruct Base {};\n"},
           {"Screen.h", "#pragma once\n#include \"shell/Base.h\"\nstruct Screen : Base {};\n"},
           {"Error.h", "#pragma once\nstruct Error {};\n"},
           {"a.cpp", "#include \"Screen.h\"\n" + kWithOption + "int a() { return sizeof(Screen); }\n"},
           {"b.cpp", "#include \"Error.h\"\n" + kWithoutOption + "int b() { return sizeof(Error); }\n"},
           {"c.cpp", kWithoutOption + "int c() { return 3; }\n"},
           {"d.cpp", kWithoutOption + "int d() { return 4; }\n"}});
    std::string output;
    ASSERT_EQ(run("cmake -S " + root_.string() + " -B " + (root_ / "build").string() +
                      " -G Ninja -DVELLORA_CMAKE_DIR=" + (fs::path(VELLORA_SOURCE_DIR) / "cmake").string(),
                  output),
              0)
        << output;
    ASSERT_EQ(build(output), 0) << output;
    EXPECT_EQ(batch("screens_0"), "a.cpp");
    EXPECT_EQ(batch("errors_0"), "b.cpp");
    EXPECT_EQ(batch("rest_0"), "c.cpp d.cpp");

    // An edit to the screens' base compiles its batch alone, and runs no configure.
    plant({{"shell/Base.h", "#pragma once\nstruct Base {};\nvoid added();\n"}});
    ASSERT_EQ(build(output), 0) << output;
    EXPECT_EQ(output.find("Re-running CMake"), std::string::npos) << output;
    EXPECT_NE(output.find("unity_lib_screens_0_cxx.cxx.o"), std::string::npos) << output;
    EXPECT_EQ(output.find("unity_lib_rest_0_cxx.cxx.o"), std::string::npos) << output;
    EXPECT_EQ(output.find("unity_lib_errors_0_cxx.cxx.o"), std::string::npos) << output;

    // c.cpp now reaches the base through Screen.h: a plain build moves it to the screens' batch.
    plant({{"c.cpp", "#include \"Screen.h\"\n" + kWithOption + "int c() { return sizeof(Screen) + 2; }\n"}});
    ASSERT_EQ(build(output), 0) << output;
    EXPECT_EQ(batch("screens_0"), "a.cpp c.cpp");
    EXPECT_EQ(batch("rest_0"), "d.cpp");
}

}  // namespace unity_batch_test
