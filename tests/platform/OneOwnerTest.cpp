// State with one owner in the code: outside the owner's files, no code (comments aside) names the
// state's key or type, so every road that changes it goes through the owner's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace one_owner_test {

namespace fs = std::filesystem;

// The code of `text`: `//` comments removed (texts holding "//" are not in the names looked for).
std::string codeOf(const std::string& text) {
    std::string code;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comment = text.find("//", at);
        if (comment == std::string::npos) return code + text.substr(at);
        code += text.substr(at, comment - at);
        at = text.find('\n', comment);
        if (at == std::string::npos) break;
    }
    return code;
}

// The project's source files (tests, benchmarks and tools aside) whose code names `name`, as paths
// from the source root.
std::vector<std::string> filesNaming(const std::string& name) {
    const fs::path root(VELLORA_SOURCE_DIR);
    std::vector<std::string> found;
    for (const char* folder :
         {"platform", "core", "shell", "comments", "support", "download", "video", "browse", "account", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            const std::string text(std::istreambuf_iterator<char>(in), {});
            if (codeOf(text).find(name) != std::string::npos)
                found.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(OneOwnerTest, OnlyTheOwnerNamesTheStateItOwns) {
    struct Case {
        const char* name;
        std::vector<std::string> owners;
    };
    const Case cases[] = {
        // The stored user record: read, stored and signed out through UserSession.
        {"UserDefaultLoginInfoKey", {"core/UserSession.cpp", "core/UserSession.h"}},
        // A stored video is recorded, and its row goes with its file, through the download engine
        // alone.
        {"insertDataForDownloadedTable",
         {"core/db/DownloadedVideoDao.cpp", "core/db/DownloadedVideoDao.h", "download/DownloadEngine.cpp"}},
        {"delDataDownloadedVideoWithVideoid",
         {"core/db/DownloadedVideoDao.cpp", "core/db/DownloadedVideoDao.h", "download/DownloadEngine.cpp"}},
        // The download engine's state, a member of the engine: no other file of download/ names it
        // or reaches into it (screens ask the engine); the console's checks read it through the engine.
        {"ZRDownloadView",
         {"app/ConsoleCache.cpp", "app/ConsoleCheck.cpp", "app/ConsoleStored.cpp", "download/DownloadEngine.cpp",
          "download/DownloadEngine.h", "download/ZRDownloadView.cpp", "download/ZRDownloadView.h"}},
        {"internalState()",
         {"app/ConsoleCache.cpp", "app/ConsoleCheck.cpp", "app/ConsoleStored.cpp", "download/DownloadEngine.h"}},
        // The swipe deletion's log line, written once for the downloaded-videos screens.
        {"\"commitEditingStyle\"", {"download/DownloadedListViewController.cpp"}},
    };
    for (const Case& c : cases) EXPECT_EQ(filesNaming(c.name), c.owners) << c.name;
}

}  // namespace one_owner_test
