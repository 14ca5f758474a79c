// The program installed from this build folder into a prefix of the test's own, started from
// there: it reads the resources installed beside it, and the desktop's menu finds its entry.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/BinaryFixture.h"

namespace install_test {

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;

class InstallTest : public app_binary::BinaryTest {};

TEST_F(InstallTest, TheInstalledProgramStartsOnTheResourcesInstalledBesideIt) {
    const fs::path prefix = dir / "prefix";
    Child install({VELLORA_CMAKE_COMMAND, "--install", VELLORA_BINARY_DIR, "--prefix", prefix.string()}, {},
                  dir / "install.out", "/dev/null", dir / "install.err");
    ASSERT_EQ(install.wait(120), 0) << readFile(dir / "install.out") << readFile(dir / "install.err");

    // Debian's places: the program, its resources, the menu's entry and its icon.
    const fs::path resources = prefix / "share" / "vellora" / "resources";
    EXPECT_TRUE(fs::is_regular_file(resources / "region.json"));
    EXPECT_TRUE(fs::is_regular_file(resources / "images" / "manifest.json"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / "120x120" / "apps" / "vellora.png"));
    const std::string entry = readFile(prefix / "share" / "applications" / "vellora.desktop");
    EXPECT_NE(entry.find("\nExec=vellora --window\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=vellora\n"), std::string::npos) << entry;

    app = prefix / "bin" / "vellora";
    ASSERT_TRUE(fs::is_regular_file(app));
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "vellora-window")) << "what vellora --window runs";
    Child help({app.string(), "--help"}, {}, dir / "help.out");
    ASSERT_EQ(help.wait(60), 0);
    EXPECT_NE(readFile(dir / "help.out").find("read from " + resources.string() + " "), std::string::npos)
        << readFile(dir / "help.out");

    // Headless, past the tutorial to the home page.
    const std::string service = startService();
    int status = -1;
    const std::string out = runScript("wait 5\ndrag -400 0\nwait 1\nscreen\n", service, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("RecommendViewController"), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

}  // namespace install_test
