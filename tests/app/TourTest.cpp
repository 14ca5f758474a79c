// The tour (tools/tour.txt, as ./run-demo --tour runs it): it visits every screen class of the
// code, by touch, and on the sample service each visit finds its screen, pictures it and finds no
// text the layout left at zero size, and no step reports an error.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/BinaryFixture.h"

namespace tour_test {

namespace fs = std::filesystem;
using app_binary::readFile;
using app_binary::sourceDir;

// The screen classes of the code: every class named ...ViewController below the app's folders
// that no other class derives from, but navigation stacks.
std::set<std::string> screenClassesOfTheCode() {
    static const std::regex definition(R"(class\s+(\w*ViewController)\s*(?:final\s*)?:\s*([^{;]*)\{)");
    static const std::regex base(R"(^\s*(?:(?:public|protected|private)\s+)?([\w:]+))");
    std::map<std::string, std::vector<std::string>> bases;
    for (const char* folder : {"account", "app", "browse", "comments", "download", "shell", "support", "video"}) {
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir() / folder)) {
            if (entry.path().extension() != ".h") continue;
            const std::string text = readFile(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it) {
                auto& list = bases[(*it)[1]];
                std::string all = (*it)[2];
                std::stringstream parts(all);
                for (std::string part; std::getline(parts, part, ',');) {
                    std::smatch m;
                    if (std::regex_search(part, m, base)) list.push_back(m[1]);
                }
            }
        }
    }
    // A base of the app's own is named without a namespace ("ui::ViewController" is the platform's).
    std::set<std::string> derivedFrom;
    for (const auto& [name, list] : bases) derivedFrom.insert(list.begin(), list.end());
    std::set<std::string> screens;
    for (const auto& [name, list] : bases) {
        const bool stack = std::find(list.begin(), list.end(), "ui::NavigationController") != list.end();
        if (!derivedFrom.count(name) && !stack) screens.insert(name);
    }
    return screens;
}

// The classes the tour visits, in order.
std::vector<std::string> visitsOfTheTour() {
    std::vector<std::string> out;
    std::istringstream in(readFile(sourceDir() / "tools" / "tour.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command, screen;
        if (words >> command >> screen && command == "visit") out.push_back(screen);
    }
    return out;
}

class TourTest : public app_binary::BinaryTest {
protected:
    // The sample home's downloads of an earlier version, one picture in the photo album and
    // nothing else, as ./run-demo --tour makes the home.
    void prepareTourHome() {
        const fs::path home = dir / "home";
        fs::copy(sourceDir() / "resources" / "sample-home" / "Documents", home / "Documents",
                 fs::copy_options::recursive);
        fs::copy(sourceDir() / "resources" / "tour-home", home,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(home / "Media" / "PhotoAlbum");
        fs::copy_file(sourceDir() / "resources" / "sample-service" / "images" / "banner1.png",
                      home / "Media" / "PhotoAlbum" / "IMG_0001.png");
    }
};

TEST_F(TourTest, TheTourVisitsEveryScreenClassOfTheCodeOnce) {
    const auto screens = screenClassesOfTheCode();
    ASSERT_GT(screens.size(), 1u);
    EXPECT_TRUE(screens.count("ViewController") && screens.count("LoadingViewController") &&
                screens.count("TutorialViewController"));
    EXPECT_FALSE(screens.count("ZRBaseViewController") || screens.count("ZRBaseTableViewController"));
    const auto visits = visitsOfTheTour();
    const std::set<std::string> visited(visits.begin(), visits.end());
    EXPECT_EQ(visited.size(), visits.size()) << "a screen is visited twice";
    for (const auto& screen : screens) EXPECT_TRUE(visited.count(screen)) << "the tour does not visit " << screen;
    for (const auto& screen : visited) EXPECT_TRUE(screens.count(screen)) << "no screen class " << screen;
}

// The console's roads: commands that open a screen no finger touched. The tour takes none of them
// but the web player's, which no control of the app opens (the rows' thumbnails take no touches).
TEST_F(TourTest, TheTourReachesEveryScreenByTouch) {
    const std::vector<std::string> roads = {"open ", "video ", "cache "};
    const std::vector<std::string> allowed = {"open webplayer "};
    std::istringstream in(readFile(sourceDir() / "tools" / "tour.txt"));
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto starts = [&](const std::string& prefix) { return line.rfind(prefix, 0) == 0; };
        if (std::none_of(roads.begin(), roads.end(), starts)) continue;
        EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(), starts))
            << "line " << number << " takes a road where a finger should: " << line;
    }
}

TEST_F(TourTest, TheTourReachesAndPicturesEveryScreenOnTheSampleService) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    prepareTourHome();
    const fs::path pictures = dir / "tour";
    int status = 0;
    const std::string out = runScript("tour " + pictures.string() + "\n" + readFile(sourceDir() / "tools" / "tour.txt"),
                                      address, &status, 240);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    const auto visits = visitsOfTheTour();
    for (std::size_t i = 0; i < visits.size(); ++i) {
        char number[24];
        std::snprintf(number, sizeof number, "%02zu-", i + 1);
        const fs::path base = pictures / (number + visits[i]);
        EXPECT_TRUE(fs::exists(fs::path(base).concat(".png"))) << base;
        EXPECT_NE(readFile(fs::path(base).concat(".txt")).find("screen: "), std::string::npos) << base;
    }
    // What the device's switches make happen: the home page offline, a play on a cellular network
    // asked first, a share handed to the installed WeChat, the store's rating page opened.
    const auto textOf = [&](const std::string& screen) {
        const auto at = std::find(visits.begin(), visits.end(), screen);
        if (at == visits.end()) return std::string();
        char number[24];
        std::snprintf(number, sizeof number, "%02zu-", static_cast<std::size_t>(at - visits.begin()) + 1);
        return readFile(pictures / (number + screen + ".txt"));
    };
    EXPECT_NE(textOf("ViewController").find("screen: RecommendViewController\nbar buttons: [btn_search]\nrows: 0\n"),
              std::string::npos)
        << textOf("ViewController");
    EXPECT_NE(textOf("VideoDetailViewController").find("Alert title=\"温馨提示\""), std::string::npos);
    EXPECT_NE(out.find("\nshare: wechat-session \"化学实验安全周\" \"实验室安全知识问答\" " + address +
                       "/activity/safety.html thumbnail "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nopened: appstore://app/id"), std::string::npos) << out;
}

}  // namespace tour_test
