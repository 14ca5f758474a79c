// The console's `check`: silent while every screen's promises hold, one "error: check KIND: …"
// line for each that a screen breaks.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "account/GuestUpInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "account/TouristLoginViewController.h"
#include "account/TouristRegisterViewController.h"
#include "account/UpdataInfoViewController.h"
#include "app/AppConsole.h"
#include "comments/WriteCommentViewController.h"
#include "core/records/DownVideoModel.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadingViewController.h"
#include "download/ZRDownloadView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PlayerLayer.h"
#include "platform/ui/TileStripView.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRDownloadOperations.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "video/NativeMoviePlayerViewController.h"
#include "video/VePlayerViewController.h"
#include "video/VideoDetailFunctionTableViewCell.h"

namespace console_check_test {

// Forty rows of 44 points, pushed without the tab bar.
class LongList : public ZRBaseTableViewController {
public:
    LongList() { setHidesBottomBarWhenPushed(true); }
    std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t) override { return 40; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }
};

class ConsoleCheckTest : public apptest::AppTest {
protected:
    // What a console line printed. One console serves the whole test, so that a gesture ending
    // after its line still finds the console that started it.
    std::string run(const std::string& line) {
        if (!console_) console_ = std::make_unique<AppConsole>(out_, [] {});
        const std::size_t from = out_.str().size();
        console_->execute(line);
        return out_.str().substr(from);
    }
    std::string check() { return run("check"); }
    // A download engine installed, as the application installs one: the console's checks read the
    // queue and the transfers through it.
    ZRDownloadView& installEngine() {
        auto engine = std::make_shared<DownloadEngine>();
        engine_ = ZRDownloadOperations::install(engine);
        return engine->internalState();
    }
    // Runs a line, then lets the virtual clock run while the console waits for an answer.
    std::string answer(const std::string& line) {
        const std::string out = run(line);
        for (int i = 0; i < 500 && console_->isWaiting(); ++i) advance(0.02);
        return out;
    }
    // The lines of `check` about `kind`.
    std::string check(const std::string& kind) {
        std::istringstream in(check());
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("error: check " + kind + ": ", 0) == 0) out += line + "\n";
        return out;
    }

private:
    std::ostringstream out_;
    std::unique_ptr<AppConsole> console_;
    foundation::Installation engine_;
};

TEST_F(ConsoleCheckTest, AListAtRestHoldsAndOneScrolledPastItsContentOrUnderABarDoesNot) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    EXPECT_EQ(check(), "");
    ui::TableView& table = *list->tableView();

    table.setContentOffset({0, table.contentSize().height});
    EXPECT_EQ(check().rfind("error: check scroll: TableView", 0), 0u) << check();
    table.setContentOffset({0, 0});

    // A bar of 100 points laid over the table's bottom, and no inset to scroll the last rows
    // above it.
    auto bar = std::make_shared<ui::View>(ui::Rect{0, list->view().height() - 100, 320, 100});
    list->view().addSubview(bar);
    const std::string out = check();
    EXPECT_EQ(out.rfind("error: check rows: row 0.37 of TableView", 0), 0u) << out;
    table.setContentInset({0, 0, 100, 0});
    EXPECT_EQ(check(), "");
}

TEST_F(ConsoleCheckTest, TextPastTheWindowsEdgeIsReportedUnlessAViewClipsIt) {
    showPushed(std::make_shared<LongList>());
    settle();
    auto strip = std::make_shared<ui::View>(ui::Rect{0, 300, 320, 40});
    auto label = std::make_shared<ui::Label>(ui::Rect{250, 10, 200, 20});
    label->setText("一行跑出窗口右边的字");
    strip->addSubview(label);
    window()->addSubview(strip);
    EXPECT_EQ(check().rfind("error: check text edge: Label \"一行跑出窗口右边的字\" drawn at (250,310 ", 0), 0u)
        << check();
    strip->setClipsToBounds(true);
    EXPECT_EQ(check(), "");
}

// A view pressed narrower by its transform draws its text squeezed: the whole text in less than
// its width, no "…".
TEST_F(ConsoleCheckTest, TextDrawnNarrowerThanItsNaturalWidthWithoutACutIsReported) {
    showPushed(std::make_shared<LongList>());
    settle();
    auto strip = std::make_shared<ui::View>(ui::Rect{20, 300, 200, 40});
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 10, 200, 20});
    label->setText("氢氧化钠溶液与稀盐酸");
    strip->addSubview(label);
    window()->addSubview(strip);
    EXPECT_EQ(check("squeezed"), "");
    strip->setTransformScale(0.6, 1);
    const std::string out = check("squeezed");
    EXPECT_EQ(out.rfind("error: check squeezed: Label \"氢氧化钠溶液与稀盐酸\" drawn ", 0), 0u) << out;
    EXPECT_NE(out.find(", and not cut with \"…\"\n"), std::string::npos) << out;
    strip->setTransformScale(1, 1);
    EXPECT_EQ(check(), "");
}

// A field typed into shows its caret; one laid out shorter than its line hides it.
TEST_F(ConsoleCheckTest, AFieldHoldingTheKeyboardWithItsCaretOutOfSightIsReported) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    auto field = std::make_shared<ui::TextField>(ui::Rect{20, 10, 200, 30});
    field->setPlaceholder("搜索");
    list->view().addSubview(field);
    tap("搜索");
    type("氢氧化钠溶液与稀盐酸反应时溶液的温度和酸碱度如何变化");
    settle();
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(check("caret"), "");
    field->setFrame({20, 10, 200, 8});
    const std::string out = check("caret");
    EXPECT_EQ(out.rfind("error: check caret: TextField \"氢氧化钠溶液", 0), 0u) << out;
    EXPECT_NE(out.find("holds the keyboard, but its caret"), std::string::npos) << out;
    field->resignFirstResponder();
    EXPECT_EQ(check("caret"), "");
}

// The window takes no touch while a screen moves; a touch that a view tree outside it takes
// then stands for one that would get through.
TEST_F(ConsoleCheckTest, ATouchWhileAScreenMovesInIsReportedOnce) {
    showPushed(std::make_shared<LongList>());
    settle();
    check();  // the console notes touches from its first command on
    navigation()->pushViewController(std::make_shared<LongList>(), true);
    auto loose = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
    ui::tap(*loose);
    const std::string out = check();
    EXPECT_NE(out.find("error: check transition: a touch reached View"), std::string::npos) << out;
    settle();
    EXPECT_EQ(check(), "");
}

TEST_F(ConsoleCheckTest, OnATabsRootScreenTheTabBarShowsAlongTheWindowsBottom) {
    launchToRoot();
    run("drag -400 0");  // past the first launch's tutorial
    settle();
    EXPECT_EQ(check("tab bar"), "");
    tabs()->tabBar().setHidden(true);
    EXPECT_EQ(check("tab bar"), "error: check tab bar: not on show on the tab's root screen RecommendViewController\n");
}

TEST_F(ConsoleCheckTest, AVideoTheQueueHasDownloadingWithoutATransferIsReported) {
    auto& state = installEngine();
    showPushed(std::make_shared<LongList>());
    settle();
    DownVideoModel record;
    record.videoId = "1001";
    record.videoTitle = "化学是一门以实验为基础的科学";
    record.setState(DownloadState::Downloading);
    state.addRecord(record);
    EXPECT_EQ(check(), "error: check downloads: video 1001 is downloading in the queue, but no transfer of it runs\n");
    record.setState(DownloadState::Paused);
    state.putRecord(record);
    EXPECT_EQ(check("downloads"), "");
}

DownVideoModel queuedVideo(const std::string& id, DownloadState state) {
    DownVideoModel record;
    record.videoId = id;
    record.videoTitle = "第" + id + "讲";
    record.setState(state);
    return record;
}

// The downloading screen at rest shows the queue as it stands: one row a video, in its order, each
// titled as its video.
TEST_F(ConsoleCheckTest, DownloadingRowsThatAreNotTheQueuesVideosInItsOrderAreReported) {
    run("network none");  // no transfer starts
    auto& state = installEngine();
    showPushed(DownloadingViewController::createDownloadingView());
    settle();
    const auto announce = [] { foundation::NotificationCenter::defaultCenter().post(DownloadQueueChangedKey); };
    state.addRecord(queuedVideo("1001", DownloadState::Waiting));
    EXPECT_EQ(check("downloading rows"),
              "error: check downloading rows: 0 rows on show for the 1 videos of the queue\n");
    state.addRecord(queuedVideo("1002", DownloadState::Waiting));
    announce();
    settle();
    EXPECT_EQ(check("downloading rows"), "");
    DownloadQueue swapped;
    swapped.add(queuedVideo("1002", DownloadState::Waiting));
    swapped.add(queuedVideo("1001", DownloadState::Waiting));
    state.setQueue(swapped);
    EXPECT_EQ(check("downloading rows"),
              "error: check downloading rows: row 0 shows \"第1001讲\", the queue's video there is \"第1002讲\"\n"
              "error: check downloading rows: row 1 shows \"第1002讲\", the queue's video there is \"第1001讲\"\n");
    announce();
    settle();
    EXPECT_EQ(check("downloading rows"), "");
}

// A queued video stands paused only after a finger touched its row (a tap pauses a running row)
// or with its reason; one paused before the last check is not judged again.
TEST_F(ConsoleCheckTest, AVideoPausedWithoutATouchOnItsRowOrAReasonIsReported) {
    run("network none");  // a tap on a row then only tells so
    auto& state = installEngine();
    showPushed(DownloadingViewController::createDownloadingView());
    settle();
    state.addRecords({queuedVideo("1001", DownloadState::Waiting), queuedVideo("1002", DownloadState::Waiting)});
    foundation::NotificationCenter::defaultCenter().post(DownloadQueueChangedKey);
    settle();
    EXPECT_EQ(check("paused"), "");
    state.putRecord(queuedVideo("1001", DownloadState::Paused));
    EXPECT_EQ(check("paused"),
              "error: check paused: video 1001 stands paused with no reason, and no finger touched its row on the "
              "downloading screen\n");
    EXPECT_EQ(check("paused"), "") << "told once";
    run("tap 第1002讲");
    state.putRecord(queuedVideo("1002", DownloadState::Paused));
    EXPECT_EQ(check("paused"), "") << "paused after a touch on its row";
}

// While a pushed screen shows, its back button takes a tap unless a dialog, a card or a sheet
// covers it; a view laid over it that takes touches holds the way back.
TEST_F(ConsoleCheckTest, ABackButtonThatNoTapReachesIsReported) {
    showPushed(std::make_shared<LongList>());
    settle();
    EXPECT_EQ(check("back"), "");
    auto cover = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 80});
    window()->addSubview(cover);
    const std::string out = check("back");
    EXPECT_EQ(out.rfind("error: check back: the back button Button", 0), 0u) << out;
    EXPECT_NE(out.find(" of LongList takes no tap: View (0,0 320×80) takes it\n"), std::string::npos) << out;
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(check("back"), "");

    auto hud = ui::ProgressHUD::showHUDAddedTo(*window(), false);
    hud->setMode(ui::ProgressHUDMode::Text);
    EXPECT_EQ(check("back"), "") << "a toast goes by itself";
    hud->setMode(ui::ProgressHUDMode::Indeterminate);
    EXPECT_NE(check("back").find("takes no tap: ProgressHUD"), std::string::npos) << "a loading overlay stays";
}

// A tab's stack loses a screen only by a step of the user's (one screen, the top) or by a screen
// that closes itself; a screen below the top that goes along with it is reported.
TEST_F(ConsoleCheckTest, AStackLosesOnlyTheTopScreenToAUsersStepAndTheScreensThatCloseThemselves) {
    showPushed(std::make_shared<LongList>());
    const auto middle = navigation()->topViewController();
    navigation()->pushViewController(
        UpdataInfoViewController::createUpdataInfoViewControllerWithText("小明", "nickName", 0), false);
    settle();
    EXPECT_EQ(check("stack"), "");
    // The editor closes itself, as on the service's yes: no step needed.
    navigation()->popViewControllerAnimated(false);
    EXPECT_EQ(check("stack"), "");

    navigation()->pushViewController(std::make_shared<LongList>(), false);
    settle();
    EXPECT_EQ(check("stack"), "");
    run("back");
    settle();
    EXPECT_EQ(check("stack"), "") << "a back takes the top screen";

    // An editor closes itself, then a back takes the page it leaves on top.
    navigation()->pushViewController(std::make_shared<LongList>(), false);
    navigation()->pushViewController(
        UpdataInfoViewController::createUpdataInfoViewControllerWithText("小明", "nickName", 0), false);
    settle();
    check();
    navigation()->popViewControllerAnimated(false);
    run("back");
    settle();
    EXPECT_EQ(check("stack"), "");

    // A back from the editor, and a reply that pops the page below it too.
    navigation()->pushViewController(
        UpdataInfoViewController::createUpdataInfoViewControllerWithText("小明", "nickName", 0), false);
    settle();
    check();
    run("back");
    settle();
    ASSERT_EQ(navigation()->topViewController(), middle);
    navigation()->popViewControllerAnimated(false);
    EXPECT_EQ(check("stack"),
              "error: check stack: LongList left tab 0's stack without a step of the user's (3 → 1 screens)\n");
    EXPECT_EQ(check("stack"), "");
}

// In the app the tabs stand inside the root screen, and screens are presented over it: a presented
// screen leaves by the user's step on it (a back, a close) or closes itself; one dismissed from
// below, a page under it popped, or the tab's screen under it taken by a step on it is reported.
TEST_F(ConsoleCheckTest, APresentedScreenLeavesOnlyByAUsersStepOnItOrByClosingItself) {
    launchToRoot();
    run("drag -400 0");  // past the first launch's tutorial
    ui::NavigationController& home = *stack(0);
    home.pushViewController(std::make_shared<LongList>(), false);
    home.pushViewController(std::make_shared<LongList>(), false);
    settle();
    EXPECT_EQ(check("stack"), "");
    home.popViewControllerAnimated(false);
    EXPECT_EQ(check("stack"),
              "error: check stack: LongList left tab 0's stack without a step of the user's (3 → 2 "
              "screens)\n");

    // A screen presented alone: closed by a step on it, or from below without one.
    const auto present = [&](ui::ViewControllerPtr screen) {
        home.topViewController()->presentViewController(std::move(screen), false);
        settle();
        check();
    };
    present(std::make_shared<ZRBaseNavigationViewController>(std::make_shared<LongList>()));
    run("tap 第0行");
    root()->dismissViewControllerAnimated(false);
    EXPECT_EQ(check("stack"), "") << "a step on it closed it";
    present(std::make_shared<LongList>());
    root()->dismissViewControllerAnimated(true);
    EXPECT_EQ(check("stack"),
              "error: check stack: LongList, presented over ViewController, closed without a step of "
              "the user's\n");
    settle();

    // A presented stack of two: a back takes its top; its root popped, or the whole stack closed,
    // without a step is reported; a step on it takes nothing from the tab's stack under it.
    auto nav = std::make_shared<ZRBaseNavigationViewController>(std::make_shared<LongList>());
    present(nav);
    nav->pushViewController(std::make_shared<LongList>(), false);
    settle();
    check();
    run("back");
    settle();
    EXPECT_EQ(check("stack"), "");
    nav->pushViewController(std::make_shared<LongList>(), false);
    settle();
    check();
    run("tap 第1行");
    home.popViewControllerAnimated(false);
    EXPECT_EQ(check("stack"),
              "error: check stack: LongList left tab 0's stack without a step of the user's (2 → 1 screens)\n");
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(check("stack"),
              "error: check stack: LongList left the stack presented over ViewController without a "
              "step of the user's (2 → 1 screens)\n");
    nav->pushViewController(std::make_shared<LongList>(), false);
    settle();
    check();
    run("tap 第2行");
    nav->dismissViewControllerAnimated(false);
    EXPECT_EQ(check("stack"),
              "error: check stack: LongList (on a stack of 2 in ZRBaseNavigationViewController), "
              "presented over ViewController, closed without a step of the user's\n");
}

// The presented screens that close themselves, each as the app presents it, closing with no step.
TEST_F(ConsoleCheckTest, ThePresentedScreensThatCloseThemselvesCloseWithoutAStep) {
    const auto inNav = [](ui::ViewControllerPtr screen) -> ui::ViewControllerPtr {
        return std::make_shared<ZRBaseNavigationViewController>(std::move(screen));
    };
    const std::vector<std::pair<std::string, std::function<ui::ViewControllerPtr()>>> cases = {
        {"the player after its last lesson",
         [] {
             std::vector<VideoListModel> lessons(1);
             lessons[0].video_id = "v1";
             return VePlayerViewController::createAVPlayerViewWithEntityArray(lessons, 0, true, false);
         }},
        {"the login once signed in", [&] { return inNav(LoginViewController::loginViewController()); }},
        {"the registration once registered",
         [&] {
             auto nav = std::make_shared<ZRBaseNavigationViewController>(LoginViewController::loginViewController());
             nav->pushViewController(RegisterViewController::reisterViewControllerWithEmail(std::nullopt), false);
             return nav;
         }},
        {"the guest login once signed in",
         [&] {
             auto nav = std::make_shared<ZRBaseNavigationViewController>(LoginViewController::loginViewController());
             nav->pushViewController(TouristLoginViewController::creatTouristLoginView(), false);
             return nav;
         }},
        {"the guest registration once signed in",
         [&] {
             auto nav = std::make_shared<ZRBaseNavigationViewController>(LoginViewController::loginViewController());
             nav->pushViewController(TouristRegisterViewController::creatTouristRegisterView(), false);
             return nav;
         }},
        {"the guest binding once bound", [&] { return inNav(GuestUpInfoViewController::createGuestUpInfoView()); }},
        {"the comment editor once sent",
         [&] {
             return inNav(WriteCommentViewController::createWriteCommentViewControllerWithVideoId(
                 "v1", true, std::nullopt, std::nullopt, std::nullopt));
         }},
        {"the movie player at its end",
         [] { return std::make_shared<NativeMoviePlayerViewController>("file:///nothing.mp4"); }},
    };
    showPushed(std::make_shared<LongList>());
    settle();
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        auto screen = make();
        navigation()->topViewController()->presentViewController(screen, false);
        settle();
        EXPECT_EQ(check("stack"), "");
        screen->dismissViewControllerAnimated(true);
        settle();
        EXPECT_EQ(check("stack"), "");
    }
}

// A video's picture fills the player that holds it, on black; one laid out short of it, or on
// white, is reported.
TEST_F(ConsoleCheckTest, AVideosPictureShortOfItsPlayerOrOffBlackIsReported) {
    const std::vector<std::pair<std::string, std::function<ui::ViewControllerPtr()>>> players = {
        {"the landscape player",
         [] {
             std::vector<VideoListModel> lessons(1);
             lessons[0].video_id = "v1";
             return VePlayerViewController::createAVPlayerViewWithEntityArray(lessons, 0, true, false);
         }},
        {"the movie player", [] { return std::make_shared<NativeMoviePlayerViewController>("file:///nothing.mp4"); }},
    };
    showPushed(std::make_shared<LongList>());
    settle();
    for (const auto& [what, make] : players) {
        SCOPED_TRACE(what);
        auto screen = make();
        navigation()->topViewController()->presentViewController(screen, false);
        settle();
        EXPECT_EQ(check("picture"), "");
        std::shared_ptr<ui::View> picture;
        for (const auto& sub : screen->view().subviews())
            if (std::dynamic_pointer_cast<media::PlayerLayer>(sub)) picture = sub;
        ASSERT_TRUE(picture);
        const ui::Rect whole = picture->frame();
        picture->setFrame({0, 0, whole.width, whole.height - 20});
        EXPECT_NE(check("picture").find("which it does not fill"), std::string::npos) << check();
        picture->setFrame(whole);
        screen->view().setBackgroundColor(ui::Color::whiteColor());
        EXPECT_NE(check("picture").find("not on black"), std::string::npos) << check();
        screen->dismissViewControllerAnimated(false);
        settle();
    }
}

// A toolbar left on show for a screen without items of its own stands empty over it.
TEST_F(ConsoleCheckTest, AnEmptyToolbarOnShowIsReported) {
    auto list = showPushed(std::make_shared<LongList>());
    navigation()->setToolbarHidden(false);
    settle();
    EXPECT_EQ(check("toolbar").rfind("error: check toolbar: an empty toolbar at (0,524 320×44) on LongList", 0), 0u)
        << check();
    list->setToolbarItems({ui::BarButtonItem::withTitle("删除", ui::BarButtonItemStyle::Plain, {})});
    settle();
    EXPECT_EQ(check("toolbar"), "");
}

// A text view typed into shows its caret, unless a finger scrolled it since.
TEST_F(ConsoleCheckTest, ATextViewTypedIntoWithItsCaretOutOfSightIsReported) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    auto text = std::make_shared<ui::TextView>(ui::Rect{20, 200, 200, 40});
    list->view().addSubview(text);
    const ui::Rect at = text->convertRectTo(text->bounds(), nullptr);
    tapAt({at.midX(), at.midY()});
    ASSERT_TRUE(text->isFirstResponder());
    run("type 氢氧化钠溶液与稀盐酸反应时溶液的温度和酸碱度如何变化,请写出化学方程式并说明理由");
    EXPECT_EQ(check("caret"), "") << "the view follows its caret";

    run("type 。");
    text->setContentOffset({0, 0});  // as a view that does not follow its caret leaves it
    const std::string out = check("caret");
    EXPECT_EQ(out.rfind("error: check caret: TextView \"氢氧化钠溶液", 0), 0u) << out;
    EXPECT_NE(out.find("was typed into, but its caret"), std::string::npos) << out;

    run("type 。");
    text->setContentOffset({0, 0});
    run("swipe " + std::to_string(at.midX()) + " " + std::to_string(at.y + 10) + " " + std::to_string(at.midX()) + " " +
        std::to_string(at.maxY() - 5));  // a finger scrolls the text back to its start
    settle();
    EXPECT_EQ(check("caret"), "");
}

// Forty rows chosen several at a time in edit mode; the first can be edited until `lock` is set.
class PartlyEditable : public LongList {
public:
    bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override { return path.row != 0 || !lock; }
    void viewDidLoad() override {
        LongList::viewDidLoad();
        tableView()->setAllowsMultipleSelectionDuringEditing(true);
    }
    bool lock = false;
};

TEST_F(ConsoleCheckTest, ARowThatCannotBeEditedIndentedInEditModeIsReported) {
    auto list = showPushed(std::make_shared<PartlyEditable>());
    settle();
    list->tableView()->setEditing(true, false);
    settle();
    EXPECT_EQ(check("edit rows"), "");
    // The first row indented while it could be edited; its source no longer lets it, and the
    // table has not asked again: it stands indented as a table that ignores its source leaves it.
    list->lock = true;
    EXPECT_EQ(check("edit rows"),
              "error: check edit rows: row 0.0 \"第0行\" of TableView cannot be edited, but indents in edit mode\n");
    list->tableView()->reloadData();
    settle();
    EXPECT_EQ(check("edit rows"), "");
}

// An enabled button on show that a view laid over it keeps from every tap is reported; one
// disabled, or under a view that lets touches through, is not.
TEST_F(ConsoleCheckTest, AnEnabledControlOnShowThatNoTapReachesIsReported) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    auto button = std::make_shared<ui::Button>(ui::Rect{20, 100, 120, 40});
    button->setTitle("提交");
    list->view().addSubview(button);
    EXPECT_EQ(check("tap"), "");
    auto cover = std::make_shared<ui::View>(ui::Rect{0, 80, 320, 100});
    list->view().addSubview(cover);
    const std::string out = check("tap");
    EXPECT_EQ(out.rfind("error: check tap: Button \"提交\" at (20,", 0), 0u) << out;
    EXPECT_NE(out.find(" is enabled and on show, but takes no tap: View (0,"), std::string::npos) << out;
    button->setEnabled(false);
    EXPECT_EQ(check("tap"), "");
    button->setEnabled(true);
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(check("tap"), "");
}

// On a portrait screen a view wider than the window is reported, unless it is what a list that
// scrolls sideways holds.
TEST_F(ConsoleCheckTest, AViewWiderThanThePortraitWindowIsReported) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    auto strip = std::make_shared<ui::View>(ui::Rect{0, 300, 568, 40});
    list->view().addSubview(strip);
    EXPECT_EQ(check("wide").rfind("error: check wide: View at (0,", 0), 0u) << check();
    EXPECT_NE(check("wide").find(" 568×40) is wider than the window (320)\n"), std::string::npos) << check();
    auto pages = std::make_shared<ui::ScrollView>(ui::Rect{0, 300, 320, 40});
    list->view().addSubview(pages);
    strip->removeFromSuperview();
    strip->setFrame({0, 0, 568, 40});
    pages->addSubview(strip);
    pages->setContentSize({568, 40});
    EXPECT_EQ(check("wide"), "");
}

// A label whose text runs out of the box it is seen in (through a holder that shows nothing) is
// reported, unless the box clips it.
TEST_F(ConsoleCheckTest, ALabelDrawingOutsideItsBoxIsReportedUnlessItIsClipped) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    auto box = std::make_shared<ui::View>(ui::Rect{20, 300, 100, 40});
    box->setBackgroundColor(ui::Color::whiteColor());
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 10, 200, 20});
    label->setText("氢氧化钠");
    holder->addSubview(label);
    box->addSubview(holder);
    list->view().addSubview(box);
    EXPECT_EQ(check("label"), "") << "a short text inside the box";
    label->setText("氢氧化钠溶液与稀盐酸");
    const std::string out = check("label");
    EXPECT_EQ(out.rfind("error: check label: Label \"氢氧化钠溶液与稀盐酸\" draws at (20,", 0), 0u) << out;
    EXPECT_NE(out.find(") outside View (20,"), std::string::npos) << out;
    box->setClipsToBounds(true);
    EXPECT_EQ(check("label"), "");
}

// The video page on the app's first tab, its address coming when the test releases it.
class TapCheckTest : public ConsoleCheckTest {
protected:
    static constexpr char kAddressPath[] = "/video/get_download_url.aspx";
    foundation::Installation engine;

    void SetUp() override {
        ConsoleCheckTest::SetUp();
        defaults().setBool(IsFirstLaunchKey, false);
        defaults().setObject(UserDefaultLoginInfoKey, apptest::Json{{"user_id", "u1"}});
        engine = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        testsupport::FakeDownloadOperation::installMaker();
        service().setReply("/video/get_video.aspx",
                           {200, "text/html", apptest::dataReply({{"video_title", "蜡烛的燃烧"}})});
        service().setReply(
            kAddressPath,
            {200, "text/html",
             apptest::dataReply({{"download_url", "http://127.0.0.1:9/files/v.mov"}, {"video_size", "3145728"}})});
        launchToRoot();
        settle();
    }
    void TearDown() override {
        ConsoleCheckTest::TearDown();
        engine.release();
    }
    // The page of `video` opened, its cache cloud tapped with the address held back; left by its
    // back arrow first when `leave`; then the address comes.
    void cacheFromThePage(const std::string& video, bool leave) {
        answer("video " + video);
        settle();
        service().hold(kAddressPath);
        EXPECT_EQ(answer("tap [ico_cloud_download]"), "");
        if (leave) answer("back");
        settle();
        service().release(kAddressPath);
        waitForReplies();
        settle();
    }
};

// A cache tap ends with its video queued, or the page saying why not; left before its address came,
// a video the queue could not keep is a tap lost, as nothing on show can say so.
TEST_F(TapCheckTest, ACacheTapEndsWithItsVideoQueuedOrSomethingSayingWhyNot) {
    cacheFromThePage("v1", true);
    EXPECT_TRUE(DownloadEngine::installed()->isQueued("v1"));
    EXPECT_EQ(check("lost tap"), "") << "queued after the page had gone";

    // Every write of the store fails: the queue keeps nothing.
    const std::filesystem::path folder = foundation::Sandbox::library() / "Preferences";
    ASSERT_TRUE(foundation::UserDefaults::flushStandard());
    std::filesystem::remove_all(folder);
    { std::ofstream(folder) << "in the way"; }
    cacheFromThePage("v2", false);
    EXPECT_EQ(check("lost tap"), "") << "the page in place says the video was not queued";
    answer("back");
    settle();
    cacheFromThePage("v3", true);
    EXPECT_FALSE(DownloadEngine::installed()->isQueued("v3"));
    EXPECT_EQ(check("lost tap"),
              "error: check lost tap: a cache tap on video v3 ended with the video neither queued nor stored once "
              "its address came, and nothing on show said why\n");
    std::filesystem::remove(folder);
}

// The video page's praise stands once its video holds it: tapped again offline, its first count
// unanswered, it sends nothing and is no tap lost.
TEST_F(TapCheckTest, APraiseTheVideoAlreadyHoldsIsNoTapLost) {
    answer("video v1");
    settle();
    answer("network none");
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        EXPECT_EQ(answer("tap [like]"), "");
        settle();
        EXPECT_EQ(check("lost tap"), "");
    }
    answer("network wifi");
}

// A 收藏 whose row reports to no page sends nothing and says nothing: a tap lost. On the video page
// it sends its request to the service.
TEST_F(TapCheckTest, AFavouriteTapThatSendsNothingAndSaysNothingIsLost) {
    answer("video v1");
    settle();
    EXPECT_EQ(answer("tap 收藏"), "");
    EXPECT_EQ(check("lost tap"), "");
    EXPECT_EQ(service().requestsTo("/user/collect_video.aspx").size(), 1u);
    settle();

    auto row = VideoDetailFunctionTableViewCell::loadFromInterfaceFile();
    row->setFrame({0, 300, 320, 50});
    top()->view().addSubview(row);
    ASSERT_EQ(ui::tap(*row->favoritesButton()), row->favoritesButton().get());
    const std::string out = check("lost tap");
    EXPECT_EQ(out.rfind("error: check lost tap: a favourite tap on Button \"收藏\" of VideoDetailViewController "
                        "(video v1) sent the service nothing",
                        0),
              0u)
        << out;
}

// A view inside a row or a tile that draws past its edge is reported (a label by its drawn text); a
// separator a point thin may run past both sides, and a holder that draws nothing has no edge.
TEST_F(ConsoleCheckTest, AViewRunningOutOfItsRowOrTileIsReported) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    const auto rows = list->tableView()->visibleCells();
    ASSERT_GE(rows.size(), 2u);
    const auto& row = rows[1];
    auto separator = std::make_shared<ui::View>(ui::Rect{-40, 43, 400, 1});
    row->contentView().addSubview(separator);
    auto badge = std::make_shared<ui::View>(ui::Rect{280, 10, 30, 20});
    badge->setBackgroundColor(ui::Color::whiteColor());
    row->contentView().addSubview(badge);
    EXPECT_EQ(check("inside"), "");
    badge->setFrame({280, 30, 30, 20});  // over the next row
    EXPECT_EQ(check("inside").rfind("error: check inside: View at (280,138 30×20) runs out of its row TableViewCell "
                                    "\"第1行\" (0,108 320×44)",
                                    0),
              0u)
        << check();
    badge->setBackgroundColor(std::nullopt);
    EXPECT_EQ(check("inside"), "") << "a holder that draws nothing";
    badge->removeFromSuperview();

    // A tile of a strip: its subject's text cut at the tile's edge, or running under the next tile.
    auto strip = std::make_shared<ui::TileStripView>(100, ui::Size{90, 60}, ui::Rect{0, 200, 320, 60});
    auto tile = std::make_shared<ui::View>(ui::Rect{0, 0, 90, 60});
    auto subject = std::make_shared<ui::Label>(ui::Rect{5, 40, 80, 16});
    subject->setText("化学");
    tile->addSubview(subject);
    strip->addSubview(tile);
    list->view().addSubview(strip);
    EXPECT_EQ(check("inside"), "");
    subject->setText("化学（人教版上册 全部课程）");
    subject->sizeToFit();
    const std::string out = check("inside");
    EXPECT_EQ(out.rfind("error: check inside: Label \"化学（人教版上册 全部课程）\" at (5,", 0), 0u) << out;
    EXPECT_NE(out.find(" runs out of its tile View \"化学（人教版上册 全部课程）\" (0,264 90×60)"), std::string::npos)
        << out;
    subject->setNumberOfLines(1);
    subject->setFrame({5, 40, 80, 16});
    EXPECT_EQ(check("inside"), "") << "cut at the tile's edge";
}

// A label whose drawn text lies over a button beside it that takes taps is reported; the button's
// own title, a button disabled, a cover that shows nothing, a caption wholly over the button and a
// list's text scrolled under a button standing over the list are not.
TEST_F(ConsoleCheckTest, ALabelsTextOverAControlBesideItIsReported) {
    auto list = showPushed(std::make_shared<LongList>());
    settle();
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 300, 320, 44});
    auto name = std::make_shared<ui::Label>(ui::Rect{10, 12, 200, 20});
    name->setText("氧气");
    auto follow = std::make_shared<ui::Button>(ui::Rect{240, 7, 70, 30});
    follow->setTitle("关注");
    bar->addSubview(name);
    bar->addSubview(follow);
    list->view().addSubview(bar);
    EXPECT_EQ(check("overlap"), "");
    name->setText("氧气的实验室制取与性质的探究实验");
    name->setFrame({10, 12, 300, 20});
    const std::string out = check("overlap");
    EXPECT_EQ(out.rfind("error: check overlap: Label \"氧气的实验室制取与性质的探究实验\" drawn at (10,", 0), 0u)
        << out;
    EXPECT_NE(out.find(" overlaps Button \"关注\" at (240,371 70×30), which takes taps"), std::string::npos) << out;
    follow->setEnabled(false);
    EXPECT_EQ(check("overlap"), "");
    follow->setEnabled(true);
    follow->setTitle("");
    EXPECT_EQ(check("overlap"), "") << "a cover that shows nothing";
    follow->setTitle("关注");
    follow->setFrame({0, 0, 320, 44});
    EXPECT_EQ(check("overlap"), "") << "a caption over the button";
    // The list's rows scroll under a button standing over it.
    follow->setFrame({240, 7, 70, 30});
    bar->removeFromSuperview();
    list->tableView()->addSubview(bar);
    follow->removeFromSuperview();
    follow->setFrame({240, 307, 70, 30});
    list->view().addSubview(follow);
    EXPECT_EQ(check("overlap"), "") << "a list's text under a button over the list";
}

}  // namespace console_check_test
