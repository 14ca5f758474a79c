/*
 * Builds the console's `open …` commands, which bring up screens directly, and `page`, which ends
 * a web or store page's load by hand, and merges them with the other command tables into one list.
 * A road either pushes a ready screen through push() or first asks the service for details and
 * shows the screen from the reply. In the second case the command has already returned true by
 * then, so the reply's handler looks at the screens again and reports failures itself.
 */
#include "app/ConsoleRoads.h"
#include "app/ConsoleCheck.h"
#include "app/ConsoleDevice.h"
#include "app/ConsoleStored.h"
#include "app/ConsoleNumbers.h"
#include "app/ConsoleTour.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <sstream>

#include "account/StudyHistoryViewController.h"
#include "account/UserFavoritesListViewController.h"
#include "browse/ClassifyViewController.h"
#include "browse/RecommendBannerView.h"
#include "browse/RecommendViewController.h"
#include "browse/VideoListViewController.h"
#include "core/providers/GetUnitDetailProvider.h"
#include "core/providers/GetVideoDetailProvider.h"
#include "download/DownloadedUnitViewController.h"
#include "download/DownloadingViewController.h"
#include "download/OfflineDownloadViewController.h"
#include "download/UnitDownloadViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/services/StoreService.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/AppRecommendViewController.h"
#include "support/FeedbackTableViewController.h"
#include "video/WebPlayerViewController.h"

namespace console_roads {
namespace {

using Args = const std::string&;

// The words of `argument` when there are from `least` to `most` of them; else none, after
// printing what the command needs.
std::optional<std::vector<std::string>> words(AppConsole& console, const std::string& name, Args argument,
                                              std::size_t least, std::size_t most, const std::string& needs) {
    // Splits at any white space, so extra blanks between words do no harm. The failure is printed
    // here, so a caller that gets nothing just returns false and prints no message of its own.
    std::vector<std::string> out;
    std::istringstream in(argument);
    for (std::string word; in >> word;) out.push_back(word);
    if (out.size() < least || out.size() > most) {
        console.fail(name + " needs " + needs);
        return std::nullopt;
    }
    return out;
}

// One id, without a space in it.
bool isOneWord(Args argument) { return !argument.empty() && argument.find(' ') == std::string::npos; }

// The last step of the roads that push. It returns false when the console offers no tab to open
// on, and adds no message of its own; `about` is passed on to tabToOpenOn() and names what was
// being opened when the push comes from a late reply.
bool push(AppConsole& console, const std::shared_ptr<ui::ViewController>& screen, bool hidesTabBar,
          const std::string& about = "") {
    auto* nav = console.tabToOpenOn(about);
    if (!nav) return false;
    // Set before the push, because the flag describes what happens to the tab bar on that push.
    screen->setHidesBottomBarWhenPushed(hidesTabBar);
    nav->pushViewController(screen, true);
    return true;
}

// The video's details as the web player's record, asked of the service; the reply presents the
// player over the top screen as a list's play button does.
bool openWebPlayer(AppConsole& console, const std::string& videoId) {
    // Owns the provider once this function has returned, as the local pointer ends with it. One
    // slot is enough for one request: a new one takes the place of the last, and the reply empties
    // it.
    static std::shared_ptr<GetVideoDetailProvider> pending;
    if (!ui::Driver::topViewController()) return console.fail("no screen to present the player over");
    // The lists that play a video on the web open it over a tab's screen, never over a presented one.
    if (ui::Driver::topViewController()->presentingViewController())
        return console.fail("the web player opens over a tab's screen, not over " +
                            ui::Driver::topViewController()->className());
    auto provider = std::make_shared<GetVideoDetailProvider>();
    provider->video_id = videoId;
    pending = provider;
    provider->requestGetVideoDetailHandler([&console, videoId](const foundation::Result<VideoDetailModel>& reply) {
        pending.reset();
        if (!reply.ok()) {
            console.fail("video " + videoId + ": " + reply.error().message);
            return;
        }
        const VideoDetailModel* detail = &reply.value();
        // Looked up again, since screens may have come or gone while the request was under way.
        // The pointer checked before the request could be stale, and a screen may by now be
        // presented over the tab's.
        auto* top = ui::Driver::topViewController();
        if (!top || top->presentingViewController()) {
            console.fail("video " + videoId + ": no tab's screen to present the player over");
            return;
        }
        // The player takes a list's record and not the details, so the fields both have are copied
        // over; the id is the one the command was given, and the other fields keep their defaults.
        VideoEntity entity;
        entity.video_id = videoId;
        entity.video_title = detail->video_title;
        entity.video_image = detail->video_image;
        entity.youku_id = detail->youku_id;
        entity.play_count = detail->play_count;
        top->presentViewController(WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity), true);
    });
    // True means that the request went out; whether the player appears is settled in the handler.
    return true;
}

// The unit's details asked of the service; the reply pushes its batch-caching screen.
bool openPicker(AppConsole& console, const std::string& unitId) {
    auto provider = std::make_shared<GetUnitDetailProvider>();
    provider->category_id = unitId;
    // Hands the provider to the console to hold, since the local pointer ends with this function
    // while the reply is still to come.
    console.keepRequest(provider);
    provider->requestGetUnitDetailHandler([&console, unitId](const foundation::Result<UnitDetailModel>& unit) {
        if (!unit.ok()) {
            console.fail("unit " + unitId + ": " + unit.error().message);
            return;
        }
        // push() asks for the tab anew, so the screen lands on the tab that is right when the
        // reply arrives, not on the one selected when the command was given.
        push(console, UnitDownloadViewController::createUnitDownloadViewWithUnitDetailModel(unit.value()), true,
             "unit " + unitId);
    });
    return true;
}

// The home banner's first activity item, opened as a tap on its picture; "" or what failed.
std::string openActivity() {
    auto* tabs = ui::Driver::topTabBarController();
    // Walks from the tab bar to the first tab's navigation controller and on to its root screen. A
    // missing or different one at any step gives null, so all of these cases end in "no home
    // page".
    auto* nav = tabs && !tabs->viewControllers().empty()
                    ? dynamic_cast<ui::NavigationController*>(tabs->viewControllers().front().get())
                    : nullptr;
    auto* home = nav && !nav->viewControllers().empty()
                     ? dynamic_cast<RecommendViewController*>(nav->viewControllers().front().get())
                     : nullptr;
    if (!home || !home->recommendBannderView()) return "no home page";
    for (const auto& item : home->recommendBannderView()->objectArray()) {
        if (!item.is_activity) continue;
        // Selects the home tab before the item opens, because the command may come while another
        // tab is on show and the page opens from the home screen.
        tabs->setSelectedIndex(0);
        home->gotoPlayDetailView(item);
        return "";
    }
    // Reached when the banner is empty too, for instance before its items have been loaded.
    return "the banner has no activity";
}

// The front-most shown web view under `view`.
ui::WebView* frontWebView(ui::View& view) {
    // A hidden or almost transparent view ends the search for its whole subtree, because nothing
    // inside it shows either.
    if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
    const auto& subs = view.subviews();
    // Goes from the last subview to the first, as later ones lie on top: with web views A and then
    // B side by side in one parent, B is found. Subviews come before the view itself because they
    // are drawn over it.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* found = frontWebView(**it)) return found;
    return dynamic_cast<ui::WebView*>(&view);
}

// The table is built once and returned by reference. The texts are the help a user reads, so a
// road that changes what it does needs its text changed along with it.
const std::vector<ConsoleCommand>& roads() {
    static const std::vector<ConsoleCommand> table = {
        {"open downloading", "",
         "pushes the downloading screen (\"正在缓存\", the queue with each video's progress, sizes and state) on the "
         "selected tab (the offline overview's queue row opens it too)",
         [](AppConsole& c, Args) { return push(c, DownloadingViewController::createDownloadingView(), false); }},
        {"open picker", "UNIT",
         "asks the service for unit UNIT and pushes its batch-caching screen (\"批量缓存\": the unit's videos by "
         "knowledge point, stored and queued ones without a circle; `tap 全选`, `tap 开始缓存` queue the ticked "
         "videos, each once) on the selected tab (the unit page's \"批量缓存\" opens it too)",
         [](AppConsole& c, Args argument) {
             // An argument with a space anywhere in it is refused rather than cut at the space, so
             // "12 13" does not quietly open unit 12.
             if (!isOneWord(argument)) return c.fail("open picker needs one unit id");
             // Asks for a tab before sending anything, so no request goes out when there is
             // nowhere to push its screen.
             return c.tabToOpenOn() && openPicker(c, argument);
         }},
        {"open units", "SUBJECT",
         "pushes the downloaded units of subject SUBJECT on the selected tab; a unit's row opens its downloaded "
         "videos, a video's row plays the unit's videos from their files (the offline overview's subject rows open "
         "it too)",
         [](AppConsole& c, Args argument) {
             if (!isOneWord(argument)) return c.fail("open units needs one subject id");
             return push(c, DownloadedUnitViewController::createDownloadedUnitViewWithSubjectId(argument), true);
         }},
        {"open offline", "",
         "pushes the offline overview (\"离线缓存\": the queue row, the subjects of the downloaded videos, then a row "
         "per unit of those without a subject and, for those without a unit either, a row per grade (named by "
         "the unit, else the grade, else \"未分类\", opening its videos); signed out, only the login row, or the "
         "login row above the downloaded videos when the two-day rule signed the student out), the older-format "
         "downloads, the free space, and the prompt that sorts older downloads into "
         "subjects) on the "
         "selected tab (the personal centre's row \"离线缓存\" opens it too)",
         [](AppConsole& c, Args) {
             auto overview = OfflineDownloadViewController::createOffineDownladView();
             overview->setTitle("离线缓存");
             return push(c, overview, false);
         }},
        {"open feedback", "",
         "pushes the feedback list (\"意见反馈\", the threads sent from this device with their unread marks and "
         "\"新建反馈\") on the selected tab (the personal centre's row \"意见反馈\" opens it too)",
         [](AppConsole& c, Args) { return push(c, std::make_shared<FeedbackTableViewController>(), true); }},
        {"open activity", "",
         "opens the home banner's activity page (its first activity item) as a tap on the banner picture does (a "
         "stand-in road: the console has no finger for the banner's pictures)",
         [](AppConsole& c, Args) {
             const auto error = openActivity();
             return error.empty() || c.fail(error);
         }},
        {"open videos", "CATEGORY",
         "pushes the video list of category CATEGORY on the selected tab (a unit list's \"全部视频\" opens it too); a "
         "row opens its video page, its play button the web player",
         [](AppConsole& c, Args argument) {
             // An empty result has already been reported by words(), and the && below then returns
             // false without touching args->at(0).
             const auto args = words(c, "open videos", argument, 1, 1, "one category id");
             return args && push(c, VideoListViewController::videoListViewControllerWithCategoryId(args->at(0)), false);
         }},
        {"open classify", "[CATEGORY [LEVEL]]",
         "pushes the one-level category list (the children of CATEGORY, none by default, at tree level LEVEL, 1 to "
         "99, 1 by default) on the selected tab (the category tab's \"全部分类\" opens it too); a row opens the next "
         "level, the "
         "search bar "
         "the search screen",
         [](AppConsole& c, Args argument) {
             const auto args = words(c, "open classify", argument, 0, 2, "at most a category id and a level");
             if (!args) return false;
             // Stays 1 unless a second word is given. A level cannot come without a category, as
             // the first word is read as the category: "open classify 12 3" lists the children of
             // 12 at level 3, while "open classify 3" lists those of 3 at level 1.
             std::int64_t level = 1;
             if (args->size() > 1) {
                 // A level a category tree can have: each screen of it is one deeper than its opener's.
                 constexpr std::int64_t kDeepestLevel = 99;
                 const auto given = console_numbers::wholeNumber(args->at(1));
                 if (!given) return c.fail("open classify needs a number as its level");
                 // Also catches numbers too long for the type, which wholeNumber() reads as the
                 // end of its range instead of refusing.
                 if (*given < 1 || *given > kDeepestLevel)
                     return c.fail("open classify needs a level from 1 to " + std::to_string(kDeepestLevel));
                 level = *given;
             }
             // Without a category the controller gets no value at all, which differs from an empty
             // id.
             const auto category = args->empty() ? std::nullopt : std::optional(args->at(0));
             return push(c, ClassifyViewController::classifyViewControllerWithCategoryId(category, level), false);
         }},
        {"open webplayer", "VIDEO",
         "asks the service for video VIDEO and presents its web player over the top screen, as a list's play "
         "button does (refused over a presented screen, which no list stands on); `page finish` ends its load, "
         "after which \"返回\" closes it",
         [](AppConsole& c, Args argument) {
             const auto args = words(c, "open webplayer", argument, 1, 1, "one video id");
             return args && openWebPlayer(c, args->at(0));
         }},
        {"open favourites", "",
         "pushes the favourites (\"我的收藏\": the signed-in user's favourite videos; a swipe or the edit mode "
         "deletes) on the selected tab (the personal centre's row \"我的收藏\" opens it too)",
         [](AppConsole& c, Args) {
             return push(c, UserFavoritesListViewController::createUserFavoritesListViewController(), true);
         }},
        {"open history", "",
         "pushes the study history (\"学习记录\": the local history signed out, the service's signed in) on the "
         "selected tab (the personal centre's row \"学习记录\" opens it too)",
         [](AppConsole& c, Args) {
             return push(c, StudyHistoryViewController::createStudyHistoryViewController(), true);
         }},
        {"open apps", "",
         "pushes the application recommendation page (\"精彩应用推荐\", a web page) on the selected tab (the "
         "\"更多应用\" of \"精品推荐\" opens it too)",
         [](AppConsole& c, Args) { return push(c, std::make_shared<AppRecommendViewController>(), true); }},
    };
    return table;
}

const std::vector<ConsoleCommand>& others() {
    static const std::vector<ConsoleCommand> table = {
        {"page", "OUTCOME",
         "the front-most web page's side: its loads asked for and running finish (`page finish`) or fail as offline "
         "(`page fail`), or a store sheet's loading product; headless no page is fetched, so a web view's load ends "
         "only when told (in the window WebKit loads pages, and its loads end them too)",
         [](AppConsole& c, Args argument) {
             if (argument != "finish" && argument != "fail") return c.fail("page needs finish or fail");
             // A store sheet's product page lies over every other page.
             const auto& sheets = services::StoreService::shared().sheets();
             // Goes from the newest sheet to the oldest and settles the first one that is
             // presented and still loading. The command then ends, so a web page underneath keeps
             // its load until `page` is given again.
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
             // Fails rather than doing nothing, so a script learns that its `page` came too early
             // or once too often.
             if (!page->hasPendingLoad() && !page->isLoading()) return c.fail("the web page loads nothing");
             // Ending a load runs the page's callbacks, which may close the screen that holds the
             // view; this reference keeps the view alive for the loop's next look at it.
             auto keep = page->shared_from_this();
             // A load that was asked for but not begun has to be started first, since the loop
             // below ends running loads and would otherwise skip it.
             if (page->hasPendingLoad()) page->startLoad();
             // Repeats until nothing is running, so a load still under way after the first one has
             // ended gets the same outcome.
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

// Takes the list by value and returns the enlarged copy, so the caller's own table stays as it
// was.
std::vector<ConsoleCommand> withRoads(std::vector<ConsoleCommand> commands) {
    // Copies the roads, because the other tables are appended to this list and the static one must
    // not grow with each call.
    std::vector<ConsoleCommand> added = roads();
    // Taking begin() and end() from two separate calls works because others() returns a reference
    // to one static table; a function that returned its table by value would give iterators into
    // two different lists. The device's and the check's commands() return references as well.
    added.insert(added.end(), others().begin(), others().end());
    added.insert(added.end(), console_tour::commands().begin(), console_tour::commands().end());
    added.insert(added.end(), console_device::commands().begin(), console_device::commands().end());
    added.insert(added.end(), console_check::commands().begin(), console_check::commands().end());
    added.insert(added.end(), console_stored::commands().begin(), console_stored::commands().end());
    // The new commands go in as one block in front of `background`. If no command has that name,
    // the search gives the end and the block is appended.
    const auto before =
        std::find_if(commands.begin(), commands.end(), [](const ConsoleCommand& c) { return c.name == "background"; });
    commands.insert(before, added.begin(), added.end());
    return commands;
}

}  // namespace console_roads
