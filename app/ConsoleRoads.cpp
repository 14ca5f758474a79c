#include "app/ConsoleRoads.h"
#include "app/ConsoleTour.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <memory>
#include <sstream>

#include "account/StudyHistoryViewController.h"
#include "account/UserFavoritesListViewController.h"
#include "browse/ClassifyViewController.h"
#include "browse/VideoListViewController.h"
#include "core/providers/GetVideoDetailProvider.h"
#include "platform/services/StoreService.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/AppRecommendViewController.h"
#include "video/WebPlayerViewController.h"

namespace console_roads {
namespace {

using Args = const std::string&;

// The words of `argument` when there are from `least` to `most` of them; else none, after
// printing what the command needs.
std::optional<std::vector<std::string>> words(AppConsole& console, const std::string& name, Args argument,
                                              std::size_t least, std::size_t most, const std::string& needs) {
    std::vector<std::string> out;
    std::istringstream in(argument);
    for (std::string word; in >> word;) out.push_back(word);
    if (out.size() < least || out.size() > most) {
        console.fail(name + " needs " + needs);
        return std::nullopt;
    }
    return out;
}

bool push(AppConsole& console, const std::shared_ptr<ui::ViewController>& screen, bool hidesTabBar) {
    auto* nav = console.tabToOpenOn();
    if (!nav) return false;
    screen->setHidesBottomBarWhenPushed(hidesTabBar);
    nav->pushViewController(screen, true);
    return true;
}

// The video's details as the web player's record, asked of the service; the reply presents the
// player over the top screen as a list's play button does.
bool openWebPlayer(AppConsole& console, const std::string& videoId) {
    static std::shared_ptr<GetVideoDetailProvider> pending;
    if (!ui::Driver::topViewController()) return console.fail("no screen to present the player over");
    auto provider = std::make_shared<GetVideoDetailProvider>();
    provider->video_id = videoId;
    pending = provider;
    provider->requestGetVideoDetailHandler(
        [&console, videoId](std::optional<VideoDetailModel> detail, foundation::OptionalError error) {
            pending.reset();
            if (error || !detail) {
                console.fail("video " + videoId + ": " + (error ? error->message : "no details"));
                return;
            }
            auto* top = ui::Driver::topViewController();
            if (!top) {
                console.fail("no screen to present the player over");
                return;
            }
            VideoEntity entity;
            entity.video_id = videoId;
            entity.video_title = detail->video_title;
            entity.video_image = detail->video_image;
            entity.youku_id = detail->youku_id;
            entity.play_count = detail->play_count;
            top->presentViewController(WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity), true);
        });
    return true;
}

// The front-most shown web view under `view`.
ui::WebView* frontWebView(ui::View& view) {
    if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
    const auto& subs = view.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* found = frontWebView(**it)) return found;
    return dynamic_cast<ui::WebView*>(&view);
}

const std::vector<ConsoleCommand>& roads() {
    static const std::vector<ConsoleCommand> table = {
        {"open videos", "CATEGORY",
         "pushes the video list of category CATEGORY on the selected tab (no screen of the app opens it); a row "
         "opens its video page, its play button the web player",
         [](AppConsole& c, Args argument) {
             const auto args = words(c, "open videos", argument, 1, 1, "one category id");
             return args && push(c, VideoListViewController::videoListViewControllerWithCategoryId(args->at(0)), false);
         }},
        {"open classify", "[CATEGORY [LEVEL]]",
         "pushes the one-level category list (the children of CATEGORY, none by default, at tree level LEVEL, 1 by "
         "default) on the selected tab (no screen of the app opens it); a row opens the next level, the search bar "
         "the search screen",
         [](AppConsole& c, Args argument) {
             const auto args = words(c, "open classify", argument, 0, 2, "at most a category id and a level");
             if (!args) return false;
             std::int64_t level = 1;
             if (args->size() > 1) {
                 char* end = nullptr;
                 level = std::strtoll(args->at(1).c_str(), &end, 10);
                 if (*end != '\0') return c.fail("open classify needs a number as its level");
             }
             const auto category = args->empty() ? std::nullopt : std::optional(args->at(0));
             return push(c, ClassifyViewController::classifyViewControllerWithCategoryId(category, level), false);
         }},
        {"open webplayer", "VIDEO",
         "asks the service for video VIDEO and presents its web player over the top screen, as a list's play "
         "button does; `page finish` ends its load, after which \"返回\" closes it",
         [](AppConsole& c, Args argument) {
             const auto args = words(c, "open webplayer", argument, 1, 1, "one video id");
             return args && openWebPlayer(c, args->at(0));
         }},
        {"open favourites", "",
         "pushes the favourites (\"我的收藏\": the signed-in user's favourite videos; a swipe or the edit mode "
         "deletes) on the selected tab (no screen of the app opens it)",
         [](AppConsole& c, Args) {
             return push(c, UserFavoritesListViewController::createUserFavoritesListViewController(), true);
         }},
        {"open history", "",
         "pushes the study history (\"学习记录\": the local history signed out, the service's signed in) on the "
         "selected tab (no screen of the app opens it)",
         [](AppConsole& c, Args) {
             return push(c, StudyHistoryViewController::createStudyHistoryViewController(), true);
         }},
        {"open apps", "",
         "pushes the application recommendation page (\"精彩应用推荐\", a web page) on the selected tab (no screen "
         "of the app opens it)",
         [](AppConsole& c, Args) { return push(c, std::make_shared<AppRecommendViewController>(), true); }},
    };
    return table;
}

const std::vector<ConsoleCommand>& others() {
    static const std::vector<ConsoleCommand> table = {
        {"page", "OUTCOME",
         "the front-most web page's side: its loads asked for and running finish (`page finish`) or fail as offline "
         "(`page fail`), or a store sheet's loading product; this build fetches no page, so a web view's load ends "
         "only when told",
         [](AppConsole& c, Args argument) {
             if (argument != "finish" && argument != "fail") return c.fail("page needs finish or fail");
             // A store sheet's product page lies over every other page.
             const auto& sheets = services::StoreService::shared().sheets();
             for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
                 const auto& sheet = *it;
                 if (!sheet->isPresented() || sheet->loadState() != services::StoreSheet::LoadState::Loading) continue;
                 if (argument == "finish")
                     sheet->completeLoad();
                 else
                     sheet->failLoad({"SKErrorDomain", 0, "Cannot connect to the store"});
                 return true;
             }
             auto* window = ui::Driver::keyWindow();
             auto* page = window ? frontWebView(*window) : nullptr;
             if (!page) return c.fail("no web page on show");
             if (!page->hasPendingLoad() && !page->isLoading()) return c.fail("the web page loads nothing");
             auto keep = page->shared_from_this();
             if (page->hasPendingLoad()) page->startLoad();
             while (page->isLoading()) {
                 if (argument == "finish")
                     page->finishLoad();
                 else
                     page->failLoad({ui::kWebViewErrorDomain, -1009, "The Internet connection appears to be offline."});
             }
             return true;
         }},
    };
    return table;
}

}  // namespace

std::vector<ConsoleCommand> withRoads(std::vector<ConsoleCommand> commands) {
    auto at = commands.end();
    for (auto it = commands.begin(); it != commands.end(); ++it)
        if (it->name.rfind("open ", 0) == 0) at = it + 1;
    at = commands.insert(at, roads().begin(), roads().end()) + static_cast<std::ptrdiff_t>(roads().size());
    auto before = std::find_if(at, commands.end(), [](const ConsoleCommand& c) { return c.name == "background"; });
    before = commands.insert(before, others().begin(), others().end()) + static_cast<std::ptrdiff_t>(others().size());
    commands.insert(before, console_tour::commands().begin(), console_tour::commands().end());
    return commands;
}

}  // namespace console_roads
