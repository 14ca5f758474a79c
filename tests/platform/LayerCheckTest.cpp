// The layer check: every #include "..." in the source folders must point where the table of
// tools/layers.txt allows, and no #include <...> names a project header. Lower layers never include
// upper ones. And the build's side of it: a fixture project built with the project's layer rules
// (cmake/Layers.cmake) fails on an angle-bracket include of its headers and on a call into a
// folder its table does not let the caller use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/ScratchTree.h"

namespace layer_check_test {

namespace fs = std::filesystem;

constexpr const char* kTableFile = "tools/layers.txt";
constexpr const char* kFeatures = "features";  // every top-level folder the table does not name
constexpr const char* kAnything = "*";

struct Layer {
    std::string folder;
    std::vector<std::string> allowed;
};

// A header that only the files of its own folder, and of the folders named, may include.
struct PrivateHeader {
    std::string header;
    std::vector<std::string> readers;
};

struct Table {
    std::vector<Layer> layers;
    std::vector<PrivateHeader> privateHeaders;
};

// The table: one "folder: allowed folders" line per layer, one "private header: readers" line per
// private header; '#' starts a comment.
Table readTable(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    Table table;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string folder;
        if (!(words >> folder)) continue;
        const bool isPrivate = folder == "private";
        if (isPrivate && !(words >> folder)) throw std::runtime_error(where + "expected \"private header: readers\"");
        if (folder.back() != ':' || folder.size() < 2)
            throw std::runtime_error(
                where + (isPrivate ? "expected \"private header: readers\"" : "expected \"folder: allowed folders\""));
        folder.pop_back();
        std::vector<std::string> rest;
        for (std::string word; words >> word;) rest.push_back(word);
        if (isPrivate) {
            for (const PrivateHeader& h : table.privateHeaders)
                if (h.header == folder) throw std::runtime_error(where + folder + " is listed twice");
            table.privateHeaders.push_back({folder, std::move(rest)});
            continue;
        }
        for (const Layer& l : table.layers)
            if (l.folder == folder) throw std::runtime_error(where + folder + " is listed twice");
        table.layers.push_back({folder, std::move(rest)});
    }
    return table;
}

bool within(const std::string& path, const std::string& folder) {
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

std::string topFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// The layer of a path relative to the root: the longest folder of the table that holds it,
// "features" for a top-level folder the table does not name, "" for none.
std::string layerOf(const std::vector<Layer>& table, const std::string& path) {
    std::string best;
    for (const Layer& l : table)
        if (l.folder != kFeatures && within(path, l.folder) && l.folder.size() > best.size()) best = l.folder;
    if (!best.empty()) return best;
    const std::string top = topFolder(path);
    for (const Layer& l : table)
        if (l.folder != kFeatures && topFolder(l.folder) == top) return "";
    return kFeatures;
}

bool allows(const std::vector<Layer>& table, const Layer& layer, const std::string& target) {
    const std::string targetLayer = layerOf(table, target);
    if (targetLayer == layer.folder) return true;
    for (const std::string& a : layer.allowed)
        if (a == kAnything || (a == kFeatures ? targetLayer == kFeatures : within(target, a))) return true;
    return false;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out.empty() ? "nothing else" : out;
}

bool isSource(const fs::path& file) {
    static const std::vector<std::string> extensions{".h", ".hpp", ".cpp", ".cc", ".inl"};
    return std::find(extensions.begin(), extensions.end(), file.extension().string()) != extensions.end();
}

// The project file an include names: beside the including file, else from the root; none when
// it names no file of the tree (a system or third-party header).
std::optional<std::string> resolve(const fs::path& root, const fs::path& file, const std::string& include) {
    for (const fs::path& base : {file.parent_path(), root}) {
        const fs::path candidate = (base / include).lexically_normal();
        if (!fs::is_regular_file(candidate)) continue;
        const std::string relative = candidate.lexically_relative(root).generic_string();
        if (relative.empty() || relative.starts_with("..")) return std::nullopt;
        return relative;
    }
    return std::nullopt;
}

// Whether layer `from` may include layer `to` by its table line (not counting itself).
bool reaches(const Layer& from, const Layer& to) {
    if (&from == &to) return false;
    for (const std::string& a : from.allowed) {
        if (a == kAnything) continue;
        if (a == kFeatures ? to.folder == kFeatures : within(to.folder, a) || within(a, to.folder)) return true;
    }
    return false;
}

// The cycles among the layers: each named once, as the path that leaves a layer and comes back.
std::vector<std::string> cycles(const std::vector<Layer>& layers) {
    enum class Mark { none, open, done };
    std::vector<Mark> marks(layers.size(), Mark::none);
    std::vector<size_t> path;
    std::vector<std::string> found;
    auto visit = [&](auto&& self, size_t i) -> void {
        marks[i] = Mark::open;
        path.push_back(i);
        for (size_t j = 0; j < layers.size(); ++j) {
            if (!reaches(layers[i], layers[j])) continue;
            if (marks[j] == Mark::open) {
                std::string text;
                for (auto k = std::find(path.begin(), path.end(), j); k != path.end(); ++k)
                    text += layers[*k].folder + " -> ";
                found.push_back(std::string(kTableFile) + ": the layers " + text + layers[j].folder +
                                " include one another");
            } else if (marks[j] == Mark::none) {
                self(self, j);
            }
        }
        path.pop_back();
        marks[i] = Mark::done;
    };
    for (size_t i = 0; i < layers.size(); ++i)
        if (marks[i] == Mark::none) visit(visit, i);
    return found;
}

// The private header an include names, if it is one and the including file is not one of its
// readers: its own folder and the folders its line names.
const PrivateHeader* refusedPrivate(const Table& table, const std::string& file, const std::string& target) {
    for (const PrivateHeader& h : table.privateHeaders) {
        if (h.header != target) continue;
        if (within(file, fs::path(h.header).parent_path().generic_string())) return nullptr;
        for (const std::string& reader : h.readers)
            if (within(file, reader)) return nullptr;
        return &h;
    }
    return nullptr;
}

// Every include of the tree at `root` that the table forbids, one text per include naming the
// file and the line, and every cycle of the table. Hidden folders and build folders (holding a
// CMakeCache.txt) are skipped.
std::vector<std::string> check(const fs::path& root, const Table& tableWithPrivates) {
    const std::vector<Layer>& table = tableWithPrivates.layers;
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex angleIncludeLine(R"(^\s*#\s*include\s*<([^>]+)>)");
    std::vector<std::string> violations = cycles(table);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        if (it->is_directory()) {
            if (path.filename().string().starts_with(".") || fs::exists(path / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !isSource(path) || it.depth() == 0) continue;
        const std::string relative = path.lexically_relative(root).generic_string();
        const std::string layerName = layerOf(table, relative);
        const auto layer =
            std::find_if(table.begin(), table.end(), [&](const Layer& l) { return l.folder == layerName; });
        if (layer == table.end()) {
            violations.push_back(relative + ": its folder has no layer in " + kTableFile);
            continue;
        }
        std::ifstream in(path);
        std::string line;
        std::smatch match;
        for (int number = 1; std::getline(in, line); ++number) {
            // A project header in angle brackets would pass by the table: the build finds project
            // headers for quoted includes only.
            if (std::regex_search(line, match, angleIncludeLine)) {
                const fs::path named = (root / match[1].str()).lexically_normal();
                if (fs::is_regular_file(named) && !named.lexically_relative(root).generic_string().starts_with(".."))
                    violations.push_back(relative + ":" + std::to_string(number) + ": includes <" + match[1].str() +
                                         ">, a header of the project: include it as \"" + match[1].str() + "\"");
                continue;
            }
            if (!std::regex_search(line, match, includeLine)) continue;
            const auto target = resolve(root, path, match[1].str());
            if (!target) continue;
            if (const PrivateHeader* h = refusedPrivate(tableWithPrivates, relative, *target)) {
                violations.push_back(relative + ":" + std::to_string(number) + ": includes \"" + match[1].str() +
                                     "\", private to " + fs::path(h->header).parent_path().generic_string() +
                                     "; besides it only " + joined(h->readers) + " may include it");
                continue;
            }
            if (allows(table, *layer, *target)) continue;
            const std::string targetLayer = layerOf(table, *target);
            violations.push_back(relative + ":" + std::to_string(number) + ": includes \"" + match[1].str() + "\" of " +
                                 (targetLayer.empty() ? topFolder(*target) : targetLayer) + "; " + layer->folder +
                                 " may include " + joined(layer->allowed));
        }
    }
    std::sort(violations.begin(), violations.end());
    return violations;
}

fs::path sourceRoot() { return fs::path(VELLORA_SOURCE_DIR); }

Table projectTable() { return readTable(sourceRoot() / kTableFile); }

// A throwaway tree of source files.
class LayerCheckTest : public testsupport::ScratchTreeTest {};

TEST_F(LayerCheckTest, TheSourceTreeKeepsItsLayers) {
    const std::vector<std::string> violations = check(sourceRoot(), projectTable());
    for (const std::string& v : violations) ADD_FAILURE() << v;
}

// Headers that the planted files include; none of them includes anything.
const std::vector<std::pair<std::string, std::string>> kTargets = {
    {"platform/foundation/Json.h", ""},
    {"platform/net/Http.h", ""},
    {"platform/ui/View.h", ""},
    {"platform/media/Player.h", ""},
    {"platform/services/Share.h", ""},
    {"core/records/Unit.h", ""},
    {"core/db/Dao.h", ""},
    {"shell/Base.h", ""},
    {"browse/Home.h", ""},
    {"video/Player.h", ""},
    {"app/AppDelegate.h", ""},
    {"tests/harness/Fake.h", ""},
};

TEST_F(LayerCheckTest, AnIncludeThatPointsUpOrAsideFailsNamingFileAndLine) {
    struct Case {
        const char* file;
        const char* text;
        std::string violation;
    };
    const Case cases[] = {
        {"core/db/Bad.cpp", "#include <string>\n\n#include \"core/db/Dao.h\"\n#include \"shell/Base.h\"\n",
         "core/db/Bad.cpp:4: includes \"shell/Base.h\" of shell; core may include platform/foundation platform/net"},
        {"core/records/Bad.h", "#pragma once\n#  include \"platform/ui/View.h\"\n",
         "core/records/Bad.h:2: includes \"platform/ui/View.h\" of platform/ui; core may include platform/foundation "
         "platform/net"},
        {"platform/foundation/Bad.h", "#include \"platform/net/Http.h\"\n",
         "platform/foundation/Bad.h:1: includes \"platform/net/Http.h\" of platform/net; platform/foundation may "
         "include nothing else"},
        {"platform/ui/Bad.cpp", "#include \"platform/media/Player.h\"\n",
         "platform/ui/Bad.cpp:1: includes \"platform/media/Player.h\" of platform/media; platform/ui may include "
         "platform/foundation platform/net"},
        {"platform/media/Bad.cpp", "#include \"platform/services/Share.h\"\n",
         "platform/media/Bad.cpp:1: includes \"platform/services/Share.h\" of platform/services; platform/media may "
         "include platform/foundation platform/net platform/ui"},
        {"shell/Bad.cpp", "#include \"browse/Home.h\"\n",
         "shell/Bad.cpp:1: includes \"browse/Home.h\" of browse; shell may include core platform"},
        {"video/Bad.cpp", "#include \"app/AppDelegate.h\"\n",
         "video/Bad.cpp:1: includes \"app/AppDelegate.h\" of app; video may include shell core platform comments "
         "support download"},
        {"browse/Bad.cpp", "#include \"tests/harness/Fake.h\"\n",
         "browse/Bad.cpp:1: includes \"tests/harness/Fake.h\" of tests; browse may include shell core platform "
         "comments support download video"},
        {"platform/extra/New.h", "#include \"platform/foundation/Json.h\"\n",
         "platform/extra/New.h: its folder has no layer in tools/layers.txt"},
        // In angle brackets, even a header the layer may include.
        {"browse/Angled.cpp", "#include <string>\n#  include <video/Player.h>\n",
         "browse/Angled.cpp:2: includes <video/Player.h>, a header of the project: include it as \"video/Player.h\""},
        {"comments/Angled.cpp", "#include <app/AppDelegate.h>\n",
         "comments/Angled.cpp:1: includes <app/AppDelegate.h>, a header of the project: include it as "
         "\"app/AppDelegate.h\""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path tree = root_ / std::to_string(n++);
        plant(tree, kTargets);
        plant(tree, {{c.file, c.text}});
        EXPECT_EQ(check(tree, projectTable()), std::vector<std::string>{c.violation});
    }
}

TEST_F(LayerCheckTest, IncludesTheLayersAllowPass) {
    plant(root_, kTargets);
    plant(root_,
          {
              {"platform/net/Ok.cpp", "#include \"platform/foundation/Json.h\"\n#include \"platform/net/Http.h\"\n"},
              {"platform/services/Ok.cpp", "#include \"platform/ui/View.h\"\n#include \"platform/net/Http.h\"\n"},
              {"core/records/Ok.cpp", "#include \"core/db/Dao.h\"\n#include \"platform/net/Http.h\"\n"},
              {"shell/Ok.cpp", "#include \"core/db/Dao.h\"\n#include \"platform/media/Player.h\"\n"},
              {"browse/Ok.cpp", "#include \"video/Player.h\"\n#include \"shell/Base.h\"\n#include \"core/db/Dao.h\"\n"},
              {"app/Ok.cpp", "#include \"browse/Home.h\"\n#include \"shell/Base.h\"\n"},
              {"tests/browse/OkTest.cpp", "#include \"app/AppDelegate.h\"\n#include \"Fixture.h\"\n"},
              {"tests/browse/Fixture.h", "#include \"tests/harness/Fake.h\"\n"},
              // Angle brackets naming no project file, names of no project file, comments and other
              // text are not includes of the project.
              {"core/db/Other.cpp",
               "#include <shell/Other.h>\n#include <vector>\n#include \"nlohmann/json.hpp\"\n"
               "// #include \"shell/Base.h\"\nconst char* s = \"#include \\\"app/AppDelegate.h\\\"\";\n"},
              // Build folders are not sources.
              {"build/CMakeCache.txt", ""},
              {"build/core/Generated.cpp", "#include \"app/AppDelegate.h\"\n"},
          });
    EXPECT_EQ(check(root_, projectTable()), std::vector<std::string>{});
}

// A table that orders the features and keeps one header private, as the project's does.
constexpr const char* kOrderedTable =
    "platform: \nshell: platform\nvideo: shell platform\nbrowse: video shell platform\n"
    "app: *\ntests: *\nprivate video/State.h: app tests\n";

TEST_F(LayerCheckTest, APrivateHeaderIsReadOnlyFromItsFolderAndItsReaders) {
    std::ofstream(root_ / "layers.txt") << kOrderedTable;
    plant(root_, {
                     {"video/State.h", ""},
                     {"video/Player.h", ""},
                     {"video/sub/Ok.cpp", "#include \"video/State.h\"\n"},
                     {"app/Ok.cpp", "#include \"video/State.h\"\n"},
                     {"tests/video/OkTest.cpp", "#include \"video/State.h\"\n"},
                     {"browse/Ok.cpp", "#include \"video/Player.h\"\n"},
                     {"browse/Bad.cpp", "#include \"video/Player.h\"\n#include \"video/State.h\"\n"},
                 });
    EXPECT_EQ(check(root_, readTable(root_ / "layers.txt")),
              std::vector<std::string>{"browse/Bad.cpp:2: includes \"video/State.h\", private to video; besides it "
                                       "only app tests may include it"});
}

TEST_F(LayerCheckTest, FeaturesThatIncludeOneAnotherFailAsACycle) {
    struct Case {
        const char* table;
        std::vector<std::string> violations;
    };
    const Case cases[] = {
        {kOrderedTable, {"video/Bad.cpp:1: includes \"browse/Home.h\" of browse; video may include shell platform"}},
        {"platform: \nshell: platform\nvideo: shell browse\nbrowse: video shell\napp: *\n",
         {"tools/layers.txt: the layers video -> browse -> video include one another"}},
        {"platform: \nshell: platform\nvideo: shell comments browse\ncomments: shell support\nsupport: video\n"
         "browse: video shell\napp: *\n",
         {"tools/layers.txt: the layers video -> browse -> video include one another",
          "tools/layers.txt: the layers video -> comments -> support -> video include one another"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const fs::path tree = root_ / std::to_string(n++);
        plant(tree, {{"layers.txt", c.table},
                     {"browse/Home.h", "#include \"video/Player.h\"\n"},
                     {"video/Player.h", ""},
                     {"video/Bad.cpp", "#include \"browse/Home.h\"\n"}});
        EXPECT_EQ(check(tree, readTable(tree / "layers.txt")), c.violations);
    }
}

TEST_F(LayerCheckTest, AMalformedTableIsRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"# layers\ncore: platform\nshell core\n", ":3: expected \"folder: allowed folders\""},
        {"core: platform\n\ncore: shell\n", ":3: core is listed twice"},
        {"core: platform\nprivate core/A.h\n", ":2: expected \"private header: readers\""},
        {"private core/A.h: app\nprivate core/A.h: tests\n", ":2: core/A.h is listed twice"},
    };
    for (const Case& c : cases) {
        std::ofstream(root_ / "layers.txt") << c.text;
        try {
            readTable(root_ / "layers.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), (root_ / "layers.txt").string() + c.error);
        }
    }
}

// A project of three layers built with the project's layer rules: platform, core (may use platform)
// and a feature, video (may use core and platform), each a library of its own with its link probe.
constexpr const char* kFixtureProject = R"(cmake_minimum_required(VERSION 3.25)
project(layers_fixture CXX)
include(${VELLORA_CMAKE_DIR}/Layers.cmake)
foreach(folder platform core video)
  vellora_folder_libraries(${folder} fixture_${folder})
endforeach()
foreach(folder platform core video)
  add_library(fixture_${folder} STATIC ${folder}/${folder}.cpp)
  vellora_project_includes(fixture_${folder} PUBLIC)
  vellora_layer_links(${CMAKE_SOURCE_DIR}/layers.txt ${folder} links)
  target_link_libraries(fixture_${folder} PUBLIC ${links})
  vellora_link_probe(fixture_${folder})
endforeach()
vellora_check_link_probes()
)";

// CMake as ./setup installs it, on the path.
constexpr const char* kCMake = "cmake";

class LayerBuildTest : public LayerCheckTest {
protected:
    int build(std::string& output) {
        return run(std::string(kCMake) + " --build " + (root_ / "build").string(), output);
    }
};

TEST_F(LayerBuildTest, TheBuildRefusesAnAngledProjectIncludeAndACallIntoAFolderItsLayerMayNotUse) {
    const std::pair<std::string, std::string> core = {"core/core.cpp",
                                                      "#include \"core/core.h\"\nint core() { return 1; }\n"};
    plant(root_, {{"CMakeLists.txt", kFixtureProject},
                  {"layers.txt", "platform:\ncore: platform\nvideo: core platform\n"},
                  {"platform/platform.h", "int platform();\n"},
                  {"platform/platform.cpp", "#include \"platform/platform.h\"\nint platform() { return 0; }\n"},
                  {"core/core.h", "int core();\n"},
                  core,
                  {"video/video.h", "int video();\n"},
                  {"video/video.cpp",
                   "#include \"video/video.h\"\n#include \"core/core.h\"\nint video() { return core(); }\n"}});
    std::string output;
    ASSERT_EQ(run(std::string(kCMake) + " -S " + root_.string() + " -B " + (root_ / "build").string() +
                      " -G Ninja -DVELLORA_CMAKE_DIR=" + (sourceRoot() / "cmake").string(),
                  output),
              0)
        << output;
    ASSERT_EQ(build(output), 0) << "the layers as the table has them build:\n" << output;

    // core calls the feature, declared where the include check cannot see it: core's probe does not link.
    plant(root_, {{"core/core.cpp", "int video();\nint core() { return video(); }\n"}});
    EXPECT_NE(build(output), 0) << output;
    EXPECT_NE(output.find("fixture_core_links"), std::string::npos) << output;
    EXPECT_NE(output.find("video()"), std::string::npos) << output;

    // A project header in angle brackets is not found, though the feature may include it.
    plant(root_, {core, {"video/video.cpp", "#include <core/core.h>\nint video() { return core(); }\n"}});
    EXPECT_NE(build(output), 0) << output;
    EXPECT_NE(output.find("core/core.h"), std::string::npos) << output;

    plant(root_, {{"video/video.cpp", "#include \"core/core.h\"\nint video() { return core(); }\n"}});
    EXPECT_EQ(build(output), 0) << output;
}

TEST_F(LayerBuildTest, ALibraryOfTheTableWithoutItsLinkProbeFailsTheConfigure) {
    std::string project = kFixtureProject;
    const std::string probe = "  vellora_link_probe(fixture_${folder})\n";
    project.replace(project.find(probe), probe.size(), "  if(NOT folder STREQUAL core)\n  " + probe + "  endif()\n");
    plant(root_, {{"CMakeLists.txt", project},
                  {"layers.txt", "platform:\ncore: platform\nvideo: core platform\n"},
                  {"platform/platform.cpp", "int platform() { return 0; }\n"},
                  {"core/core.cpp", "int core() { return 1; }\n"},
                  {"video/video.cpp", "int video() { return 2; }\n"}});
    std::string output;
    EXPECT_NE(run(std::string(kCMake) + " -S " + root_.string() + " -B " + (root_ / "build").string() +
                      " -G Ninja -DVELLORA_CMAKE_DIR=" + (sourceRoot() / "cmake").string(),
                  output),
              0);
    EXPECT_NE(output.find("fixture_core (core in the layer table)"), std::string::npos) << output;
    EXPECT_NE(output.find("no link probe"), std::string::npos) << output;
}

}  // namespace layer_check_test
