#include "app/AppConsole.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/db/DownloadedVideoDao.h"
#include "core/providers/GetUnitDetailProvider.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadedUnitViewController.h"
#include "download/DownloadingViewController.h"
#include "download/OfflineDownloadViewController.h"
#include "download/DownloadAlertView.h"
#include "download/UnitDownloadViewController.h"
#include "download/ZRDownloadView.h"
#include "shell/ZRBaseViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "shell/OverlayHost.h"
#include "shell/ZRAlertView.h"
#include "browse/RecommendBannerView.h"
#include "browse/RecommendViewController.h"
#include "shell/ZRMessageView.h"
#include "support/FeedbackTableViewController.h"
#include "video/VePlayerViewController.h"
#include "video/VideoDetailFunctionTableViewCell.h"
#include "video/VideoDetailViewController.h"

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool shows(const ui::View& view) { return !view.isHidden() && view.alpha() > 0.01; }

std::string quotedList(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " ") + ui::dump::quoted(t);
    return out;
}

// A button without a title by its image: "[name]" ("" when it has neither).
std::string imageName(const ui::Button& button) {
    const auto image = button.currentImage();
    return image && !image->name().empty() ? "[" + image->name() + "]" : "";
}

// What a toolbar shows, in tree order: button titles (or "[image]") and label texts.
void collectBar(const ui::View& view, std::vector<std::string>& out) {
    if (!shows(view)) return;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        const std::string text = button->currentTitle().empty() ? imageName(*button) : ui::dump::quoted(button->currentTitle());
        if (!text.empty()) out.push_back(text);
        return;
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
        out.push_back(ui::dump::quoted(label->text()));
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collectBar(*sub, out);
}

// The front-most shown button under `view` whose image is `name`.
ui::Button* buttonWithImage(ui::View& view, const std::string& name) {
    if (!shows(view)) return nullptr;
    const auto& subs = view.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* found = buttonWithImage(**it, name)) return found;
    auto* button = dynamic_cast<ui::Button*>(&view);
    return button && button->currentTitle().empty() && imageName(*button) == name ? button : nullptr;
}

// Label texts and button titles outside tables (their rows are listed apart) and toolbars.
void collect(const ui::View& view, std::vector<std::string>& texts, std::vector<std::string>& buttons,
             std::vector<ui::TableView*>& tables, std::vector<std::string>* toolbar = nullptr) {
    if (!shows(view)) return;
    if (auto* table = dynamic_cast<const ui::TableView*>(&view)) {
        tables.push_back(const_cast<ui::TableView*>(table));
        return;
    }
    if (auto* bar = dynamic_cast<const ui::Toolbar*>(&view); bar && toolbar) {
        collectBar(*bar, *toolbar);
        return;
    }
    if (dynamic_cast<const ZRAlertView*>(&view)) return;  // listed as a card
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        if (!button->currentTitle().empty()) buttons.push_back(button->currentTitle());
        return;
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
        texts.push_back(label->text());
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collect(*sub, texts, buttons, tables, toolbar);
}

// The buttons under `view` that show an image and no title, as "[name]".
void collectImageButtons(const ui::View& view, std::vector<std::string>& out) {
    if (!shows(view)) return;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        if (button->currentTitle().empty() && !imageName(*button).empty()) out.push_back(imageName(*button));
        return;
    }
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collectImageButtons(*sub, out);
}

// The texts of the text fields under `view` (a placeholder while a field is empty).
void collectFields(const ui::View& view, std::vector<std::string>& out) {
    if (!shows(view)) return;
    if (dynamic_cast<const ui::TextField*>(&view)) {
        const auto texts = ui::Driver::visibleTexts(view);
        if (!texts.empty()) out.push_back(texts.front());
        return;
    }
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collectFields(*sub, out);
}

// The card alerts on show among the direct subviews of `view`.
void collectCards(const ui::View& view, std::vector<std::vector<std::string>>& cards) {
    for (const auto& sub : view.subviews())
        if ((dynamic_cast<const ZRAlertView*>(sub.get()) || dynamic_cast<const DownloadAlertView*>(sub.get())) &&
            shows(*sub))
            cards.push_back(ui::Driver::visibleTexts(*sub));
}

// The scroll view of the top screen that a drag acts on: the front-most visible one that scrolls
// along the drag (a sideways strip inside a table leaves an upward drag to the table), else the
// front-most visible one.
ui::ScrollView* frontScrollView(ui::View& view, const std::function<bool(const ui::ScrollView&)>& fits) {
    if (!shows(view)) return nullptr;
    const auto& subs = view.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* found = frontScrollView(**it, fits)) return found;
    auto* scroll = dynamic_cast<ui::ScrollView*>(&view);
    return scroll && fits(*scroll) ? scroll : nullptr;
}
ui::ScrollView* frontScrollView(ui::View& view, double dx, double dy) {
    const auto along = [dx, dy](const ui::ScrollView& s) {
        const bool sideways = s.contentSize().width > s.width() || s.alwaysBounceHorizontal();
        const bool upright = s.contentSize().height > s.height() || s.alwaysBounceVertical();
        return (dx != 0 && sideways) || (dy != 0 && upright);
    };
    if (auto* scroll = frontScrollView(view, along)) return scroll;
    return frontScrollView(view, [](const ui::ScrollView&) { return true; });
}

}  // namespace

AppConsole::AppConsole(std::ostream& out, std::function<void()> quit) : out_(out), quit_(std::move(quit)) {}

const char* AppConsole::helpText() {
    return "commands, one per line:\n"
           "  wait SECONDS   let the application run before the next command\n"
           "  screen         the screen on show: root and tabs, top screen, bar, texts, buttons, rows\n"
           "  dump           the key window's whole view tree\n"
           "  shot FILE      write a picture of the key window (PNG) to FILE and print its path\n"
           "  tap TEXT       tap the front-most view showing exactly TEXT (or an alert's button);\n"
           "                 tap [IMAGE] taps the button showing that image, as screen lists it\n"
           "  tab N          tap tab N of the tab bar (0 is the first)\n"
           "  back           tap the navigation bar's back button\n"
           "  type TEXT      type TEXT into the text field that has the keyboard\n"
           "  return         press the keyboard's return key (a search bar's search key)\n"
           "  drag DX DY     drag the front-most scrolling view by DX, DY points and let go\n"
           "  pull           pull the front-most table down to refresh it\n"
           "  player UNIT    ask for unit UNIT and play its videos in the player, from the first\n"
           "  video VIDEO    open the page of video VIDEO over the current tab\n"
           "  cache VIDEO    open video VIDEO's page and tap its cache button once its details came\n"
           "  downloads      the download queue, the transfers and the downloaded videos\n"
           "  open downloading  push the downloading screen on the selected tab\n"
           "  open picker UNIT  ask for unit UNIT and push its batch-caching screen\n"
           "  open units SUBJECT  push the downloaded units of subject SUBJECT\n"
           "  open feedback  push the feedback list on the selected tab\n"
           "  open activity  open the home banner's activity page as a tap on its picture does\n"
           "  open offline   push the offline overview (\"离线缓存\") on the selected tab\n"
           "  background     send the application to the background\n"
           "  foreground     bring it back\n"
           "  quit           leave\n";
}

void AppConsole::enqueue(const std::string& line) {
    if (quitting_) return;
    pending_.push_back(line);
    if (!waiting_ && !scheduled_) pump();
}

void AppConsole::receive(const std::string& line) {
    if (line.size() <= kMaxLineBytes && trim(line) == "quit" && waiting_) {
        pending_.clear();
        execute(line);
        return;
    }
    enqueue(line);
}

void AppConsole::readLines(std::istream& in, const std::function<void(std::string)>& each) {
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return;
    std::string line;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        if (c == '\n') {
            each(std::move(line));
            line.clear();
        } else if (line.size() <= kMaxLineBytes) {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty()) each(std::move(line));
}

void AppConsole::print(const std::string& text) { out_ << ui::dump::escapeControls(text) << std::flush; }

void AppConsole::pump() {
    scheduled_ = false;
    if (pending_.empty() || waiting_ || quitting_) return;
    const std::string raw = std::move(pending_.front());
    pending_.pop_front();
    const std::string line = raw.size() > kMaxLineBytes ? raw : trim(raw);
    std::istringstream in(raw.size() > kMaxLineBytes ? std::string() : line);
    std::string command;
    in >> command;
    if (command == "wait") {
        double seconds = -1;
        std::string rest;
        if (!(in >> seconds) || (in >> rest) || !std::isfinite(seconds) || seconds < 0) {
            execute(line);  // reports the error
        } else {
            waiting_ = true;
            foundation::RunLoop::main().schedule(seconds, [this] {
                waiting_ = false;
                pump();
            });
            return;
        }
    } else {
        execute(line);  // an over-long line: reports the error
    }
    // The next line runs in a later turn of the run loop, as a user's next touch comes after the
    // screen has laid out what this one changed.
    if (!pending_.empty() && !waiting_ && !quitting_) {
        scheduled_ = true;
        foundation::RunLoop::main().post([this] { pump(); });
    }
}

bool AppConsole::execute(const std::string& rawLine) {
    if (rawLine.size() > kMaxLineBytes) {
        print("error: line longer than " + std::to_string(kMaxLineBytes) + " bytes, not run\n");
        return false;
    }
    const std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') return true;
    const auto space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : trim(line.substr(space + 1));
    const auto fail = [&](const std::string& message) {
        print("error: " + message + "\n");
        return false;
    };
    const auto noArgument = [&] { return argument.empty() ? true : fail(command + " takes no argument"); };

    if (command == "wait") {
        char* end = nullptr;
        const double seconds = std::strtod(argument.c_str(), &end);
        if (argument.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0)
            return fail("wait needs a number of seconds: " + line);
        return true;
    }
    if (command == "screen") {
        if (!noArgument()) return false;
        print(describeScreen());
        return true;
    }
    if (command == "dump") {
        if (!noArgument()) return false;
        print(ui::Driver::dumpScreen());
        return true;
    }
    if (command == "shot") {
        if (argument.empty()) return fail("shot needs a file name");
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::absolute(argument, ec);
        std::string error;
        if (ec || !ui::ViewRenderer::writeKeyWindowPNG(path, &error))
            return fail("no picture written: " + (ec ? ec.message() : error));
        print(path.string() + "\n");
        return true;
    }
    if (command == "tap") {
        if (argument.empty()) return fail("tap needs the text of what to tap");
        if (argument.size() > 2 && argument.front() == '[' && argument.back() == ']') {
            auto* top = ui::Driver::topViewController();
            auto* button = top && top->isViewLoaded() ? buttonWithImage(top->view(), argument) : nullptr;
            auto* nav = top ? top->navigationController() : nullptr;
            if (!button && nav && !nav->isNavigationBarHidden()) button = buttonWithImage(nav->navigationBar(), argument);
            if (!button || !ui::tap(*button)) return fail("no button shows the image " + ui::dump::quoted(argument));
            return true;
        }
        if (!ui::Driver::tapText(argument)) return fail("nothing tappable shows " + ui::dump::quoted(argument));
        return true;
    }
    if (command == "tab") {
        char* end = nullptr;
        const long index = std::strtol(argument.c_str(), &end, 10);
        if (argument.empty() || *end != '\0' || index < 0) return fail("tab needs a tab number (0 is the first)");
        if (!ui::Driver::tapTab(static_cast<std::size_t>(index))) return fail("no tab " + argument + " on show");
        return true;
    }
    if (command == "back") {
        if (!noArgument()) return false;
        if (!ui::Driver::back()) return fail("no back button on show");
        return true;
    }
    if (command == "type") {
        if (argument.empty()) return fail("type needs a text");
        if (!ui::Driver::typeText(argument)) return fail("no text field has the keyboard");
        return true;
    }
    if (command == "return") {
        if (!noArgument()) return false;
        if (!ui::Driver::pressReturn()) return fail("no text field has the keyboard");
        return true;
    }
    if (command == "drag") {
        std::istringstream in(argument);
        double dx = 0, dy = 0;
        std::string rest;
        if (!(in >> dx >> dy) || (in >> rest) || !std::isfinite(dx) || !std::isfinite(dy))
            return fail("drag needs two numbers: DX DY");
        auto* top = ui::Driver::topViewController();
        auto* scroll = top && top->isViewLoaded() ? frontScrollView(top->view(), dx, dy) : nullptr;
        if (!scroll) return fail("nothing to drag on this screen");
        scroll->beginDragging();
        scroll->dragBy({dx, dy});
        scroll->endDragging();
        return true;
    }
    if (command == "pull") {
        if (!noArgument()) return false;
        if (!ui::Driver::pullDown()) return fail("no table to pull on this screen");
        return true;
    }
    if (command == "player") {
        if (argument.empty() || argument.find(' ') != std::string::npos) return fail("player needs one unit id");
        openPlayer(argument);
        return true;
    }
    if (command == "video") {
        if (argument.empty() || argument.find(' ') != std::string::npos) return fail("video needs one video id");
        auto* nav = ui::Driver::topNavigationController();
        if (!nav) return fail("no navigation to open the video page in");
        VideoEntity video;
        video.video_id = argument;
        auto page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(video);
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(page, true);
        return true;
    }
    if (command == "cache") {
        if (argument.empty() || argument.find(' ') != std::string::npos) return fail("cache needs one video id");
        if (!ui::Driver::topNavigationController()) return fail("no navigation to open the video page in");
        waiting_ = true;  // until the page has answered
        cacheVideo(argument);
        return true;
    }
    if (command == "downloads") {
        if (!noArgument()) return false;
        print(describeDownloads());
        return true;
    }
    if (command == "open") {
        std::istringstream in(argument);
        std::string screen, id, rest;
        in >> screen >> id >> rest;
        const bool needsId = screen == "picker" || screen == "units";
        const bool plain = screen == "downloading" || screen == "feedback" || screen == "activity" ||
                           screen == "offline";
        if (!(plain && id.empty()) && !(needsId && !id.empty() && rest.empty()))
            return fail("open needs a screen: downloading, feedback, activity, offline, picker UNIT or units SUBJECT");
        if (screen == "activity") {
            const auto error = openActivity();
            return error.empty() ? true : fail(error);
        }
        auto* tabs = ui::Driver::topTabBarController();
        auto* nav = tabs ? dynamic_cast<ui::NavigationController*>(tabs->selectedViewController()) : nullptr;
        if (!nav) return fail("no tab to open the screen on");
        nav->setNavigationBarHidden(false, false);  // the video page hides it for itself
        if (screen == "downloading") {
            nav->pushViewController(DownloadingViewController::createDownloadingView(), true);
        } else if (screen == "feedback") {
            auto list = std::make_shared<FeedbackTableViewController>();
            list->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(list, true);
        } else if (screen == "offline") {
            auto overview = OfflineDownloadViewController::createOffineDownladView();
            overview->setTitle("离线缓存");
            nav->pushViewController(overview, true);
        } else if (screen == "picker") {
            openPicker(id);
        } else {
            auto units = DownloadedUnitViewController::createDownloadedUnitViewWithSubjectId(id);
            units->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(units, true);
        }
        return true;
    }
    if (command == "background" || command == "foreground") {
        if (!noArgument()) return false;
        auto& app = ui::Application::shared();
        const bool inBackground = app.state() == ui::ApplicationState::Background;
        if (command == "background") {
            if (inBackground) return fail("already in the background");
            app.enterBackground();
        } else {
            if (!inBackground) return fail("not in the background");
            app.enterForeground();
        }
        return true;
    }
    if (command == "quit") {
        if (!noArgument()) return false;
        quitting_ = true;
        pending_.clear();
        if (quit_) quit_();
        return true;
    }
    return fail("unknown command " + ui::dump::quoted(command) + " (see --help)");
}

void AppConsole::openPlayer(const std::string& unitId) {
    auto provider = std::make_shared<GetUnitDetailProvider>();
    provider->category_id = unitId;
    unitRequest_ = provider;
    provider->requestGetUnitDetailHandler([this, unitId](std::optional<UnitDetailModel> unit,
                                                         foundation::OptionalError error) {
        if (error) {
            print("error: unit " + unitId + ": " + error->message + "\n");
            return;
        }
        std::vector<VideoListModel> list;
        if (unit && unit->knowledge_list)
            for (const auto& knowledge : *unit->knowledge_list)
                if (knowledge.video_list) list.insert(list.end(), knowledge.video_list->begin(), knowledge.video_list->end());
        ui::ViewController* top = ui::Driver::topViewController();
        if (list.empty() || !top) {
            print("error: unit " + unitId + " has no videos to play\n");
            return;
        }
        auto player = VePlayerViewController::createAVPlayerViewWithEntityArray(std::move(list), 0, true, false);
        player->delegate = std::dynamic_pointer_cast<VePlayerViewDelegate>(top->shared_from_this());
        top->presentViewController(player, true);
    });
}

std::string AppConsole::openActivity() {
    auto* tabs = ui::Driver::topTabBarController();
    auto* nav = tabs && !tabs->viewControllers().empty()
                    ? dynamic_cast<ui::NavigationController*>(tabs->viewControllers().front().get())
                    : nullptr;
    auto* home = nav && !nav->viewControllers().empty() ? dynamic_cast<RecommendViewController*>(nav->viewControllers().front().get())
                                                        : nullptr;
    if (!home || !home->recommendBannderView()) return "no home page";
    for (const auto& item : home->recommendBannderView()->objectArray()) {
        if (!item.is_activity) continue;
        tabs->setSelectedIndex(0);
        home->gotoPlayDetailView(item);
        return "";
    }
    return "the banner has no activity";
}

void AppConsole::openPicker(const std::string& unitId) {
    auto provider = std::make_shared<GetUnitDetailProvider>();
    provider->category_id = unitId;
    unitRequest_ = provider;
    provider->requestGetUnitDetailHandler([this, unitId](std::optional<UnitDetailModel> unit,
                                                         foundation::OptionalError error) {
        if (error || !unit) {
            print("error: unit " + unitId + ": " + (error ? error->message : "no unit") + "\n");
            return;
        }
        auto* tabs = ui::Driver::topTabBarController();
        auto* nav = tabs ? dynamic_cast<ui::NavigationController*>(tabs->selectedViewController()) : nullptr;
        if (!nav) {
            print("error: no tab to open the screen on\n");
            return;
        }
        auto picker = UnitDownloadViewController::createUnitDownloadViewWithUnitDetailModel(*unit);
        picker->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(picker, true);
    });
}

void AppConsole::cacheVideo(const std::string& videoId) {
    auto* nav = ui::Driver::topNavigationController();
    std::shared_ptr<VideoDetailViewController> page;
    if (auto* shown = dynamic_cast<VideoDetailViewController*>(ui::Driver::topViewController());
        shown && shown->currentVideoEntity.video_id == videoId) {
        page = std::static_pointer_cast<VideoDetailViewController>(shown->shared_from_this());
    } else {
        VideoEntity video;
        video.video_id = videoId;
        page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(video);
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(page, true);
    }
    watchCache(page, videoId, false, 0);
}

// Waits for the page's details, taps its cache button, then waits for the page's answer: the
// video in the stored queue, or what the page said instead.
void AppConsole::watchCache(const std::shared_ptr<VideoDetailViewController>& page, const std::string& videoId,
                            bool tapped, int turns) {
    constexpr double kStep = 0.1;
    constexpr int kTurns = 100;
    const bool busy = !page->isViewLoaded() || (page->progressHUD() && page->progressHUD()->isShowing());
    if (busy || (!tapped && !page->videoDetailModel)) {
        if (turns >= kTurns) return finishCache("error: video " + videoId + ": the page did not answer\n");
        foundation::RunLoop::main().schedule(kStep, [this, page, videoId, tapped, turns] {
            watchCache(page, videoId, tapped, turns + 1);
        });
        return;
    }
    if (!tapped) {
        // A list's entity carries the title and picture; this opener knew only the id.
        if (!page->currentVideoEntity.video_title) page->currentVideoEntity.video_title = page->videoDetailModel->video_title;
        auto& table = page->videoDetailTableView();
        table.layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<VideoDetailFunctionTableViewCell>(
            table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
        if (!row || !row->downloadButton() || !ui::tap(*row->downloadButton()))
            return finishCache("error: video " + videoId + ": no cache button on its page\n");
        return watchCache(page, videoId, true, 0);
    }
    for (const auto& entry : ZRDownloadView::storedQueue()) {
        if (entry.value("videoId", "") == videoId) return finishCache("cache: " + videoId + " queued\n");
    }
    std::string said;
    for (const auto& hud : ui::ProgressHUD::allHUDsForView(page->view()))
        if (hud->isShowing() && !hud->labelText().empty()) said = ": " + ui::dump::quoted(hud->labelText());
    for (const auto& sub : page->view().subviews())
        if (auto* card = dynamic_cast<ZRAlertView*>(sub.get()); card && card->alpha() > 0.5)
            said = ": " + ui::dump::quoted(card->messageLabel()->text());
    finishCache("error: video " + videoId + " is not queued" + said + "\n");
}

void AppConsole::finishCache(const std::string& text) {
    print(text);
    waiting_ = false;
    pump();
}

std::string AppConsole::describeDownloads() {
    namespace fs = std::filesystem;
    static const char* const states[] = {"downloading", "waiting", "paused"};
    std::ostringstream out;
    const foundation::Json queue = ZRDownloadView::storedQueue();
    out << "queue: " << queue.size() << "\n";
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const DownVideoModel record = DownVideoModel::fromJson(queue[i]);
        const bool known = record.DStatus >= 0 && record.DStatus <= 2;
        out << "  " << i << " " << record.videoId.value_or("") << " " << ui::dump::quoted(record.videoTitle.value_or(""))
            << " " << (known ? states[record.DStatus] : "state " + std::to_string(record.DStatus)) << " "
            << static_cast<std::int64_t>(record.downloadSize) << " bytes\n";
    }
    auto& state = ZRDownloadView::sharedInstance();
    out << "transfers: " << state.downOperateionArray.size() << "\n";
    for (const auto& transfer : state.downOperateionArray) {
        static const char* const names[] = {"ready", "executing", "paused", "finished"};
        std::error_code ec;
        auto held = fs::file_size(transfer->temporaryPath(), ec);
        if (ec) held = 0;
        out << "  " << state.videoIdOfTransfer(transfer) << " " << names[static_cast<int>(transfer->state())] << " "
            << held << "/" << transfer->totalContentLength() << " bytes\n";
    }
    const auto rows = DownloadedVideoDao().getDownloadedVideos();
    out << "finished: " << (rows ? rows->size() : 0) << "\n";
    if (rows) {
        for (const auto& row : *rows) {
            const auto path = DownloadFiles::videoFilePath(row.videoId);
            std::error_code ec;
            const auto size = path ? fs::file_size(*path, ec) : 0;
            out << "  " << row.videoId.value_or("") << " " << ui::dump::quoted(row.videoTitle.value_or("")) << " "
                << (path && !ec ? std::to_string(size) + " bytes" : std::string("no file")) << "\n";
        }
    }
    return out.str();
}

std::string AppConsole::describeScreen() {
    std::ostringstream out;
    ui::Window* window = ui::Driver::keyWindow();
    if (!window || !window->rootViewController()) return "no screen\n";
    out << "root: " << window->rootViewController()->className() << "\n";

    if (auto* tabs = ui::Driver::topTabBarController()) {
        out << "tabs:";
        const auto& items = tabs->tabBar().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            out << " " << i << ":" << ui::dump::quoted(items[i]->title());
            if (i == tabs->selectedIndex()) out << "*";
        }
        out << (shows(tabs->tabBar()) ? "" : " (tab bar hidden)") << "\n";
    }

    ui::ViewController* top = ui::Driver::topViewController();
    if (!top) return out.str();
    out << "screen: " << top->className() << "\n";
    if (auto* nav = top->navigationController(); nav && !nav->isNavigationBarHidden()) {
        auto& bar = nav->navigationBar();
        const std::string title = bar.topItem() ? bar.topItem()->title() : "";
        if (!title.empty()) out << "title: " << ui::dump::quoted(title) << "\n";
        std::vector<std::string> texts, buttons;
        std::vector<ui::TableView*> none;
        collect(bar, texts, buttons, none);
        std::vector<std::string> images;
        collectImageButtons(bar, images);
        if (!buttons.empty() || !images.empty()) {
            out << "bar buttons:" << (buttons.empty() ? "" : " " + quotedList(buttons));
            for (const auto& image : images) out << " " << image;
            out << "\n";
        }
        std::vector<std::string> fields;
        collectFields(bar, fields);
        if (!fields.empty()) out << "bar fields: " << quotedList(fields) << "\n";
    }
    if (top->isViewLoaded()) {
        std::vector<std::string> texts, buttons, toolbar;
        std::vector<ui::TableView*> tables;
        collect(top->view(), texts, buttons, tables, &toolbar);
        if (!texts.empty()) out << "texts: " << quotedList(texts) << "\n";
        if (!buttons.empty()) out << "buttons: " << quotedList(buttons) << "\n";
        for (auto* table : tables) {
            if (const auto& header = table->tableHeaderView(); header && shows(*header)) {
                const auto texts = ui::Driver::visibleTexts(*header);
                if (!texts.empty()) out << "table header: " << quotedList(texts) << "\n";
            }
            // A message laid over the table (an empty list's).
            for (const auto& sub : table->subviews())
                if (auto* message = dynamic_cast<const ZRMessageView*>(sub.get()); message && shows(*message))
                    out << "message: " << quotedList(ui::Driver::visibleTexts(*message)) << "\n";
            const auto paths = table->indexPathsForVisibleRows();
            out << "rows: " << paths.size() << "\n";
            // Section headers on show, also of sections without rows (closed ones).
            const auto printHeaders = [&](std::int64_t from, std::int64_t to) {
                for (std::int64_t section = from; section < to; ++section) {
                    const auto header = table->headerViewForSection(section);
                    const auto titles = header && shows(*header) ? ui::Driver::visibleTexts(*header) : std::vector<std::string>{};
                    if (!titles.empty()) out << " section " << section << ": " << quotedList(titles) << "\n";
                }
            };
            std::int64_t section = -1;
            for (const auto& path : paths) {
                if (path.section != section) {
                    printHeaders(section + 1, path.section + 1);
                    section = path.section;
                }
                auto cell = table->cellForRowAtIndexPath(path);
                out << "  " << path.toString() << " " << (cell ? quotedList(ui::Driver::visibleTexts(*cell)) : "");
                // A row's picture accessory (a mark) by its image's name.
                if (auto* mark = cell ? dynamic_cast<ui::ImageView*>(cell->accessoryView().get()) : nullptr;
                    mark && mark->image() && shows(*mark))
                    out << " [" << mark->image()->name() << "]";
                out << "\n";
            }
            printHeaders(section + 1, table->numberOfSections());
        }
        if (!toolbar.empty()) {
            out << "toolbar:";
            for (const auto& item : toolbar) out << " " << item;
            out << "\n";
        }
    }
    // Card alerts over the top screen or the root screen.
    std::vector<std::vector<std::string>> cards;
    if (top->isViewLoaded()) collectCards(top->view(), cards);
    if (auto overlayRoot = OverlayHost::rootView()) collectCards(*overlayRoot, cards);
    if (window) collectCards(*window, cards);  // the download cards, over the whole window
    for (const auto& card : cards) out << "card: " << quotedList(card) << "\n";
    // Views laid over the whole window above the root screen (the share sheet).
    for (const auto& sub : window->subviews()) {
        auto* root = window->rootViewController();
        if ((root->isViewLoaded() && sub.get() == &root->view()) || !shows(*sub)) continue;
        const auto texts = ui::Driver::visibleTexts(*sub);
        if (!texts.empty()) out << "over the screen: " << quotedList(texts) << "\n";
    }
    const std::string alerts = ui::AlertCenter::shared().dump();
    if (!alerts.empty()) out << alerts;
    return out.str();
}
