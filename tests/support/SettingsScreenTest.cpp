// The settings screen: its rows, the cache size and clearing over Library/Caches, and where each
// row leads.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "account/RegisterTermsViewController.h"
#include "shell/VideoListTableViewCell.h"
#include "browse/VideoListViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/ImageDiskCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "support/JoinQQGroupViewController.h"
#include "support/ZRSettingViewController.h"
#include "support/ZRWeChatInfoViewController.h"
#include "tests/harness/FakeDataFetcher.h"
#include "tests/harness/ScreenHarness.h"
#include "tests/harness/TableDump.h"

namespace apptest {
namespace settings_screen_test {

namespace fs = std::filesystem;

// Runs the settings screen against real files in the sandbox's caches folder: a test lays files
// there, opens the screen, reads the size in the cache row and taps that row to clear it. Files
// are in place before the screen opens, since the row shows what was measured by then. One test
// ties this to the image loader, whose disk cache lies in the same folder and has to outlast a
// simulated restart. The others follow the rows to pages or outside addresses and check the
// recorded events.
void writeFile(const fs::path& path, std::size_t bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// Uses lstat, so a link would count with its own size and not its target's; a path that cannot be
// read counts as 0.
std::uint64_t ownSize(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

class SettingsScreenTest : public testsupport::ScreenHarness {
protected:
    std::shared_ptr<ZRSettingViewController> open() { return showPushed(std::make_shared<ZRSettingViewController>()); }
    static std::string cacheText(ZRSettingViewController& screen) {
        auto cell = screen.tableView()->cellForRowAtIndexPath({2, 0});
        // The marker keeps a missing cell apart from an empty detail text, which is what the row
        // shows when nothing is cached.
        return cell ? cell->detailTextLabel()->text() : "<no row>";
    }
    static fs::path caches() { return foundation::Sandbox::caches(); }
};

TEST_F(SettingsScreenTest, RowsHeaderAndFooter) {
    auto screen = open();
    EXPECT_EQ(title(), "设置");
    auto& table = *screen->tableView();
    ASSERT_EQ(table.numberOfSections(), 4);
    // Index paths are {section, row}. Section 0 exists but holds no rows, so the first row on the
    // screen is {1, 0}.
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_EQ(testsupport::rowTexts(table, {1, 0}), (std::vector<std::string>{"关注微信"}));
    EXPECT_EQ(testsupport::rowTexts(table, {1, 2}),
              (std::vector<std::string>{"前往官方网站", services::Settings::current().siteShortName}));
    EXPECT_EQ(testsupport::rowTexts(table, {3, 1}), (std::vector<std::string>{"用户条款"}));
    const auto header = ui::Driver::visibleTexts(*table.tableHeaderView());
    EXPECT_EQ(header, (std::vector<std::string>{foundation::Bundle::shortVersion()}));
    const auto& settings = services::Settings::current();
    EXPECT_EQ(ui::Driver::visibleTexts(*table.tableFooterView()),
              (std::vector<std::string>{settings.creditLine1, settings.creditLine2, settings.creditLine3}));

    // Only the website and cache rows go without the indicator, also after a reload.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass asks for the cells again after reloadData, where a reused cell could
        // still carry the indicator of another row.
        for (auto [section, row, indicator] : std::vector<std::tuple<int, int, bool>>{
                 {1, 0, true}, {1, 1, true}, {1, 2, false}, {1, 3, true}, {2, 0, false}, {3, 0, true}, {3, 1, true}}) {
            auto cell = table.cellForRowAtIndexPath({section, row});
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator, indicator)
                << section << "." << row;
        }
        table.reloadData();
    }
}

TEST_F(SettingsScreenTest, CacheSizeAddsTheFilesBelowCaches) {
    // Both steps are functions because they have to run late: make after the folder was reset,
    // expected after the files exist, as one case reads their sizes from disk.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<std::string()> expected;
    };
    // The size is in units of 1048576 bytes with one decimal: 1572864 bytes give 1.5M. A total of
    // 100 bytes still shows as 0.0M, whereas a total of zero shows no text; folders without files
    // count as zero, so a folder's own size is not added.
    const std::vector<Case> cases = {
        {"empty", [] {}, [] { return std::string(); }},
        {"one file of 1.5 MB", [] { writeFile(caches() / "a.bin", 1572864); }, [] { return std::string("1.5M"); }},
        {"100 bytes", [] { writeFile(caches() / "a.bin", 100); }, [] { return std::string("0.0M"); }},
        {"empty folders", [] { fs::create_directories(caches() / ui::ImageDiskCache::kFolderName / "x"); },
         [] { return std::string(); }},
        {"nested folders",
         [] {
             writeFile(caches() / "img" / "x" / "1.png", 700000);
             writeFile(caches() / "img" / "y" / "2.png", 400000);
             writeFile(caches() / "top.bin", 3000);
         },
         [] {
             std::uint64_t total = 0;
             for (const auto& p : {"img/x/1.png", "img/y/2.png", "top.bin"}) total += ownSize(caches() / p);
             char text[32];
             // 700000 + 400000 + 3000 bytes are 1103000, or 1.05 units, printed as 1.1M. The value
             // passes through float first, since single precision can round differently from
             // double close to a boundary.
             std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(static_cast<float>(total / 1048576.0)));
             return std::string(text);
         }},
        {"no folder", [] { fs::remove_all(caches()); }, [] { return std::string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, whatever the one before left. The last case
        // deletes the folder again in make, so the screen opens without one.
        fs::remove_all(caches());
        fs::create_directories(caches());
        c.make();
        auto screen = open();
        EXPECT_EQ(cacheText(*screen), c.expected());
    }
    // A path that does not exist measures as zero instead of failing.
    EXPECT_EQ(ZRSettingViewController::folderSizeAtPath(caches() / "missing"), 0.0f);
}

TEST_F(SettingsScreenTest, ClearingRemovesLinksNotTheirTargetsAndReloadsOnce) {
    // Lies beside the caches folder and is reachable from it through the link made below, so
    // following that link while clearing would delete keep.bin.
    const fs::path outside = home() / "outside";
    writeFile(outside / "keep.bin", 5000);
    writeFile(caches() / "img" / "deep" / "1.png", 2000000);
    writeFile(caches() / "loose.bin", 10);
    fs::create_directory_symlink(outside, caches() / "img" / "link");
    auto screen = open();
    // The two files make 2000010 bytes, 1.907 units, hence 1.9M. The 5000 bytes behind the link
    // are too few to change that digit, so this line does not tell whether links are followed when
    // measuring.
    EXPECT_EQ(cacheText(*screen), "1.9M");

    // tapRow takes the row first and the section second, the reverse of an index path: this is the
    // cache row, {2, 0}.
    tapRow(0, 2);
    EXPECT_TRUE(fs::exists(outside / "keep.bin"));
    EXPECT_TRUE(fs::is_empty(caches()));
    EXPECT_EQ(cacheText(*screen), "");
    const auto lines = logLines();
    // The logged count includes folders and the link itself as well as plain files.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "files :5"), lines.end());  // img, deep, 1.png, link, loose.bin

    tapRow(0, 2);  // an empty folder: nothing removed
    // Read anew, because `lines` was taken before the second tap.
    const auto after = logLines();
    EXPECT_NE(std::find(after.begin(), after.end(), "files :0"), after.end());
}

// A PNG of 300 × 300 pixels that does not compress (about a third of a megabyte).
std::string noisyPicture(unsigned seed) {
    ui::Bitmap pixels = ui::Bitmap::forOverwrite(300, 300);
    for (auto& byte : pixels.bytes()) {
        // Unsigned arithmetic wraps, so a seed gives the same picture in each run. The byte is
        // taken from bit 16 upwards because the low bits of such a generator repeat quickly; the
        // lowest one merely alternates.
        seed = seed * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    return ui::ImageCoding::encodePNG(pixels);
}

TEST_F(SettingsScreenTest, PicturesSeenOnceShowOfflineAfterARestartAndTheCacheRowMeasuresAndClearsThem) {
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    const std::vector<std::string> pictures = {"http://pictures.test/a.png", "http://pictures.test/b.png"};
    nlohmann::json videos = nlohmann::json::array();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        videos.push_back({{"video_id", "v" + std::to_string(i)},
                          {"video_title", "燃烧" + std::to_string(i)},
                          {"video_image", pictures[i]}});
    // Set before the list opens, so that its request finds the two videos with their picture
    // addresses.
    service().setReply("/video/get_video_list.aspx",
                       {200, "text/html", nlohmann::json{{"data", {{"video_list", videos}}}}.dump()});
    // The video list (after a launch with the picture fetcher given, if one is), and how many
    // thumbnails it shows once `done` holds (by default: once both pictures came).
    const auto browse = [&](std::shared_ptr<testsupport::FakeDataFetcher> fetcher,
                            std::function<bool()> done = nullptr) {
        // Installing a loader stands for a launch. inCaches() puts the disk cache under the same
        // caches folder both times, which lets pictures outlast a loader. Without a fetcher the
        // loader in place goes on.
        if (fetcher)
            ui::ImageLoader::install(fetcher, ui::ImageLoader::kDefaultCacheBytes, ui::ImageDiskCache::inCaches());
        auto list = showPushed(VideoListViewController::videoListViewControllerWithCategoryId("c7"));
        settle();
        const auto shown = [&] {
            std::size_t count = 0;
            for (std::int64_t row = 0; row < list->videoListTableView().numberOfRowsInSection(0); ++row) {
                auto cell = std::dynamic_pointer_cast<VideoListTableViewCell>(
                    list->videoListTableView().cellForRowAtIndexPath({0, row}));
                const auto image = cell ? cell->playVideoButton()->currentImage() : nullptr;
                // The comparison adds 1 or 0. Checking for 300 × 300 keeps a placeholder of
                // another size from counting as a fetched picture.
                count += image && image->size() == ui::Size{300, 300};
            }
            return count;
        };
        // The count is taken again after the wait, so the result is what the list really shows
        // even if the condition was met by something else.
        runUntil(done ? done : [&] { return shown() == pictures.size(); });
        return shown();
    };

    auto online = std::make_shared<testsupport::FakeDataFetcher>();
    // Different seeds make two different pictures, which keeps one from standing in for the other
    // by equal contents.
    for (std::size_t i = 0; i < pictures.size(); ++i) online->setReply(pictures[i], noisyPicture(i + 1));
    EXPECT_EQ(browse(online), 2u);
    // One request for each picture, in row order.
    EXPECT_EQ(online->requests(), pictures);

    // Quit (the loader ends once its files are written), start again with every picture failing.
    ui::ImageLoader::uninstall();
    auto offline = std::make_shared<testsupport::FakeDataFetcher>();
    // With failing replies, a picture that still shows can have come from the disk cache alone.
    for (const auto& picture : pictures) offline->setFailure(picture);
    EXPECT_EQ(browse(offline), 2u) << "the pictures show from disk";
    EXPECT_TRUE(offline->requests().empty());

    // The settings' cache row shows their size; clearing empties it, and the pictures are fetched
    // again (none kept in memory either).
    auto screen = open();
    // Two pictures of about 0.34 units each come to roughly 0.69, shown as 0.7M.
    EXPECT_EQ(cacheText(*screen), "0.7M");
    tapRow(0, 2);
    EXPECT_EQ(cacheText(*screen), "");
    // Waits for the two requests instead of the thumbnails: the replies fail, so the default
    // condition would not be met. Requests going out at all shows that neither disk nor memory
    // still had the pictures.
    EXPECT_EQ(browse(nullptr, [&] { return offline->requests().size() == pictures.size(); }), 0u);
    EXPECT_EQ(offline->requests(), pictures);
}

TEST_F(SettingsScreenTest, RowsOpenTheirPagesAndAddresses) {
    const auto& settings = services::Settings::current();
    auto screen = open();
    tap("给维洛拉评分");
    tap("前往官方网站");
    const auto& opened = services::URLOpener::shared().openedURLs();
    // Guards the two indexes below. Both rows hand an address to the system and leave the settings
    // screen in front, so no way back is needed between the taps.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].url, services::Settings::withId(settings.appStorePage, settings.appStoreId));
    EXPECT_EQ(opened[1].url, settings.siteAddress);

    struct Case {
        const char* row;
        std::function<bool(ui::ViewController*)> isPage;
    };
    const std::vector<Case> cases = {
        {"关注微信", [](ui::ViewController* vc) { return dynamic_cast<ZRWeChatInfoViewController*>(vc) != nullptr; }},
        {"加入维洛拉交流群",
         [](ui::ViewController* vc) { return dynamic_cast<JoinQQGroupViewController*>(vc) != nullptr; }},
        {"隐私条款",
         [&](ui::ViewController* vc) {
             // Both terms rows open the same class, so the type alone cannot tell them apart; the
             // address and the title do.
             auto* terms = dynamic_cast<RegisterTermsViewController*>(vc);
             return terms && terms->currentUrl() == settings.webHost + "/privacy_policy.html" &&
                    terms->title() == "隐私条款";
         }},
        {"用户条款",
         [&](ui::ViewController* vc) {
             auto* terms = dynamic_cast<RegisterTermsViewController*>(vc);
             return terms && terms->currentUrl() == settings.webHost + "/userlisence.html" &&
                    terms->title() == "用户条款";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        tap(c.row);
        settle();
        EXPECT_TRUE(c.isPage(top()));
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
        back();
        settle();
        // Stops the test unless the settings screen is in front again, since the next row would
        // otherwise be looked for on the wrong page.
        ASSERT_EQ(top(), screen.get());
    }
    std::vector<std::string> events;
    for (const auto& call : primaryEvents())
        if (call.kind == services::AnalyticsCall::Kind::Event) events.push_back(call.name);
    // In the order of the taps. The group and the two terms rows were opened as well and add no
    // event.
    EXPECT_EQ(events, (std::vector<std::string>{"ScoreForVlr", "VlrWebsite", "AttentionWechat"}));
}

TEST_F(SettingsScreenTest, LeavingEnablesTheSwipeBack) {
    auto screen = open();
    auto& swipe = navigation()->interactivePopGestureRecognizer();
    // Switched off beforehand, so that finding it enabled at the end shows the effect of leaving.
    swipe.setEnabled(false);
    back();
    settle();
    EXPECT_TRUE(swipe.isEnabled());
}

}  // namespace settings_screen_test
}  // namespace apptest
