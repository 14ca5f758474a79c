// The program installed from this build folder into a prefix of the test's own, and the .deb made
// of it unpacked into a folder of the test's own, started from there: it reads the resources
// installed beside it, and the desktop's menu finds its entry.
#include <filesystem>
#include <sstream>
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

    // Headless, past the tutorial to the home page, then a web page (fetched by no engine headless).
    const std::string service = startService();
    int status = -1;
    const std::string out =
        runScript("wait 5\ndrag -400 0\nwait 1\nscreen\nopen apps\nwait 1\nscreen\n", service, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("RecommendViewController"), std::string::npos) << out;
    EXPECT_NE(out.find("web page: \"" + service + "/app_recommend/app_recommend.aspx\" loading"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;

    // The window program finds the web engine's library where the system keeps it.
    Child libraries({"/usr/bin/ldd", (prefix / "bin" / "vellora-window").string()}, {}, dir / "ldd.out");
    ASSERT_EQ(libraries.wait(60), 0);
    const std::string linked = readFile(dir / "ldd.out");
    EXPECT_NE(linked.find("libwebkit2gtk-4.1.so.0 => /"), std::string::npos) << linked;
    EXPECT_EQ(linked.find("not found"), std::string::npos) << linked;

    // Its resources gone, it says so and stops: it never reads those of the tree it was built from.
    const fs::path moved = dir / "moved-resources";
    fs::rename(resources, moved);
    Child bare({app.string(), "--script", "/dev/null"}, {"VELLORA_HOME=" + (dir / "home").string()}, dir / "bare.out",
               "/dev/null", dir / "bare.err");
    EXPECT_EQ(bare.wait(60), 1);
    EXPECT_EQ(readFile(dir / "bare.err"),
              "vellora: no resources at " + resources.string() +
                  ": install the program with them (cmake --install) or set VELLORA_RESOURCES to their folder\n");
    Child named({app.string(), "--help"}, {"VELLORA_RESOURCES=" + moved.string()}, dir / "named.out");
    ASSERT_EQ(named.wait(60), 0);
    EXPECT_NE(readFile(dir / "named.out").find("read from " + moved.string() + " "), std::string::npos)
        << readFile(dir / "named.out");
}

// The .deb that CPack makes of this build folder, made into a folder of the test's own: Debian's
// paths under /usr (the program, its resources, the menu's entry, the icon) and nothing beside
// them, the libraries the program links and those it opens later named with the fonts it draws
// with; unpacked (no root, nothing installed on the machine), the program starts on the resources
// beside it and reaches the home page.
TEST_F(InstallTest, TheDebianPackageHoldsTheProgramAtDebiansPathsAndStartsUnpacked) {
    const fs::path out = dir / "package";
    Child pack({VELLORA_CPACK_COMMAND, "-G", "DEB", "--config",
                (fs::path(VELLORA_BINARY_DIR) / "CPackConfig.cmake").string(), "-B", out.string()},
               {}, dir / "cpack.out", "/dev/null", dir / "cpack.err");
    ASSERT_EQ(pack.wait(300), 0) << readFile(dir / "cpack.out") << readFile(dir / "cpack.err");
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << readFile(dir / "cpack.out");
    EXPECT_EQ(deb.filename().string().rfind("vellora_", 0), 0u) << deb;

    Child info({"/usr/bin/dpkg-deb", "--info", deb.string()}, {}, dir / "info.out");
    ASSERT_EQ(info.wait(60), 0);
    const std::string control = readFile(dir / "info.out");
    EXPECT_NE(control.find(" Package: vellora\n"), std::string::npos) << control;
    const auto depends = control.find(" Depends: ");
    ASSERT_NE(depends, std::string::npos) << control;
    const std::string needs = control.substr(depends, control.find('\n', depends) - depends) + ",";
    for (const char* package : {"libsdl2-2.0-0", "libwebkit2gtk-4.1-0", "libavformat59", "libavcodec59", "libswscale6",
                                "libswresample4", "libcairo2", "libpangocairo-1.0-0", "libcurl4", "libsqlite3-0",
                                "libjpeg62-turbo", "libpng16-16", "fonts-wqy-microhei"})
        EXPECT_TRUE(needs.find(" " + std::string(package) + ",") != std::string::npos ||
                    needs.find(" " + std::string(package) + " (") != std::string::npos)
            << package << " not in" << needs;

    Child contents({"/usr/bin/dpkg-deb", "--contents", deb.string()}, {}, dir / "contents.out");
    ASSERT_EQ(contents.wait(60), 0);
    const std::string listing = readFile(dir / "contents.out");
    for (const char* path :
         {"./usr/bin/vellora", "./usr/bin/vellora-window", "./usr/share/vellora/resources/region.json",
          "./usr/share/vellora/resources/images/manifest.json", "./usr/share/applications/vellora.desktop",
          "./usr/share/icons/hicolor/120x120/apps/vellora.png"})
        EXPECT_NE(listing.find(" " + std::string(path) + "\n"), std::string::npos) << path << "\n" << listing;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const std::string path = line.substr(line.rfind(' ') + 1);
        EXPECT_TRUE(path == "./" || path.rfind("./usr/", 0) == 0) << "outside /usr: " << line;
    }

    const fs::path root = dir / "root";
    Child unpack({"/usr/bin/dpkg-deb", "--extract", deb.string(), root.string()}, {}, dir / "unpack.out");
    ASSERT_EQ(unpack.wait(60), 0);
    app = root / "usr" / "bin" / "vellora";
    ASSERT_TRUE(fs::is_regular_file(app));
    Child help({app.string(), "--help"}, {}, dir / "help.out");
    ASSERT_EQ(help.wait(60), 0);
    const fs::path resources = root / "usr" / "share" / "vellora" / "resources";
    EXPECT_NE(readFile(dir / "help.out").find("read from " + resources.string() + " "), std::string::npos)
        << readFile(dir / "help.out");
    const std::string service = startService();
    int status = -1;
    const std::string shown = runScript("wait 5\ndrag -400 0\nwait 1\nscreen\n", service, &status);
    EXPECT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find("RecommendViewController"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("error:"), std::string::npos) << shown;
}

}  // namespace install_test
