/*
 * Drives dialogs, progress overlays, picker wheels, calendar arithmetic and a web view through
 * their public calls, and compares the callbacks they make with expected logs. Taps on dialogs go
 * through the shared AlertCenter, which holds the stack of dialogs on show, so the dialog tests
 * end by checking that it is empty. Overlays and wheels run on the fixture's virtual loop: nothing
 * fades or settles until a test advances it, which lets a test look at the state just before and
 * just after a deadline. The web view has no network here, so the tests play its loading steps by
 * hand in the order a real load would report them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/platform/ui/WindowFixture.h"
#include "platform/foundation/Error.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Calendar.h"
#include "platform/ui/Finger.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

namespace dialogs_test {

using namespace ui;
using namespace windowtest;

class DialogsTest : public UiTest {};

// Records the delegate calls in the order they arrive. The two dismissal calls also note whether
// AlertCenter still has a dialog on top at that moment, which pins down when the alert leaves the
// stack: after willDismiss and before didDismiss. The note is about this alert only while no other
// dialog is on show.
struct AlertLog : AlertViewDelegate {
    Log calls;
    void alertViewClickedButtonAtIndex(AlertView& a, std::int64_t i) override {
        calls.push_back("clicked " + std::to_string(i) + " " + a.buttonTitleAtIndex(i));
    }
    void alertViewWillDismissWithButtonIndex(AlertView&, std::int64_t i) override {
        calls.push_back("willDismiss " + std::to_string(i) + (AlertCenter::shared().top() ? " shown" : " gone"));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, std::int64_t i) override {
        calls.push_back("didDismiss " + std::to_string(i) + (AlertCenter::shared().top() ? " shown" : " gone"));
    }
};

// The cancel button, when there is one, takes index 0 and pushes the others up by one, so "B" in
// {"A", "B"} is 2 with a cancel title. Without a cancel title the others start at 0 and
// cancelButtonIndex is -1.
TEST_F(DialogsTest, AlertButtonIndicesAndTheClickedThenDismissedOrder) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        std::string tap;
        std::int64_t index;
    };
    for (const Case& c : std::vector<Case>{{"取消", {"A", "B"}, "B", 2},
                                           {"取消", {"A", "B"}, "取消", 0},
                                           {std::nullopt, {"A", "B"}, "A", 0},
                                           {"取消", {}, "取消", 0}}) {
        auto log = std::make_shared<AlertLog>();
        auto alert = AlertView::create("提示", "确定删除所选收藏吗?", log, c.cancel, c.others);
        Log blocks;
        // The blocks run beside the delegate, not in place of it: one tap must fill both logs, and
        // both must carry the same index.
        alert->onClicked = [&](SystemDialog&, std::int64_t i) { blocks.push_back("clicked " + std::to_string(i)); };
        alert->onDismissed = [&](SystemDialog&, std::int64_t i) { blocks.push_back("dismissed " + std::to_string(i)); };
        alert->show();
        alert.reset();  // the centre keeps it while shown
        // An assertion that stops the test, because the next line dereferences the top alert.
        ASSERT_NE(AlertCenter::shared().topAlert(), nullptr);
        EXPECT_EQ(AlertCenter::shared().topAlert()->cancelButtonIndex(), c.cancel ? 0 : -1);
        EXPECT_TRUE(AlertCenter::shared().tapButton(c.tap));
        const std::string i = std::to_string(c.index);
        EXPECT_EQ(log->calls,
                  (Log{"clicked " + i + " " + c.tap, "willDismiss " + i + " shown", "didDismiss " + i + " gone"}));
        EXPECT_EQ(blocks, (Log{"clicked " + i, "dismissed " + i}));
        EXPECT_EQ(AlertCenter::shared().top(), nullptr);
    }
    EXPECT_FALSE(AlertCenter::shared().tapButton("A")) << "no alert on show";
}

// Two dialogs are stacked, an alert below and a sheet above, to show which one takes taps and how
// a sheet numbers its buttons.
TEST_F(DialogsTest, TheLastShownDialogIsOnTopAndSheetsPutCancelLast) {
    auto first = AlertView::create("发现新版本", "", nullptr, "下次再说", {"现在更新"});
    first->show();
    auto view = std::make_shared<View>(Rect{0, 0, 320, 568});
    auto sheet = ActionSheet::create("选择图像", nullptr, "取消", std::nullopt, {"拍照", "从相册选择"});
    sheet->setTag(255);
    // A button added later goes in before the cancel button. The two existing titles hold 0 and 1,
    // so the new one gets 2 and cancel moves from 2 to 3.
    EXPECT_EQ(sheet->addButtonWithTitle("其他"), 2);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    std::int64_t clicked = -1;
    sheet->onClicked = [&](SystemDialog&, std::int64_t i) { clicked = i; };
    sheet->showInView(*view);
    EXPECT_EQ(AlertCenter::shared().top(), sheet.get());
    // The dump lists dialogs from the bottom of the stack to the top, and the buttons of each in
    // index order, so cancel comes first for the alert and last for the sheet.
    EXPECT_EQ(AlertCenter::shared().dump(),
              "Alert title=\"发现新版本\" message=\"\" buttons=[\"下次再说\",\"现在更新\"]\n"
              "ActionSheet title=\"选择图像\" buttons=[\"拍照\",\"从相册选择\",\"其他\",\"取消\"]\n");
    EXPECT_FALSE(AlertCenter::shared().tapButton("现在更新")) << "only the top dialog takes taps";
    EXPECT_TRUE(AlertCenter::shared().tapButton("从相册选择"));
    EXPECT_EQ(clicked, 1);
    // With the sheet gone the alert is on top again. It is dismissed from code here, without a
    // tap, and that empties the stack.
    first->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(AlertCenter::shared().top(), nullptr);

    // A destructive title takes index 0 in a sheet, which moves "A" to 1 and leaves cancel at the
    // end, at 2.
    auto destructive = ActionSheet::create("", nullptr, "取消", "删除", {"A"});
    EXPECT_EQ(destructive->destructiveButtonIndex(), 0);
    EXPECT_EQ(destructive->buttonTitleAtIndex(1), "A");
    EXPECT_EQ(destructive->cancelButtonIndex(), 2);
}

// Follows two overlays on one view: a loading overlay that is fading out and a toast that is shown
// over it while that fade still runs.
TEST_F(DialogsTest, ToastLivesOneSecondThenFadesAndLeaves) {
    auto screen = std::make_shared<View>(Rect{0, 0, 320, 504});
    auto loading = std::make_shared<ProgressHUD>(*screen);
    loading->setLabelText("数据加载中...");
    loading->setLabelFont(Font::named("Helvetica", 14));
    screen->addSubview(loading);
    EXPECT_EQ(ProgressHUD::HUDForView(*screen), loading) << "found while hidden";
    loading->show(true);
    EXPECT_TRUE(loading->isVisibleInTree());
    EXPECT_TRUE(loading->indicator().isAnimating());

    // A toast: the top overlay goes first, then a text-only overlay for 1.0 s.
    ASSERT_TRUE(ProgressHUD::hideHUDForView(*screen, true));
    auto toast = ProgressHUD::showHUDAddedTo(*screen, true);
    toast->setMode(ProgressHUDMode::Text);
    toast->setLabelText("网络连接失败,请检查网络连接");
    toast->setRemoveFromSuperViewOnHide(true);
    toast->hide(true, 1.0);
    // The loading overlay is still a subview during its fade, so the lookup has to prefer the
    // overlay added last.
    EXPECT_EQ(ProgressHUD::HUDForView(*screen), toast);
    EXPECT_FALSE(toast->indicator().isAnimating());
    loop().advance(ProgressHUD::kAnimationDuration);
    EXPECT_EQ(loading->superview(), nullptr) << "the loading overlay left after its fade";
    // Together with the fade already waited for, this brings the clock to 0.999 s after the hide
    // was asked for, one millisecond short of the toast's delay. The sum needs a fade shorter than
    // that.
    loop().advance(1.0 - ProgressHUD::kAnimationDuration - 0.001);
    EXPECT_TRUE(toast->isShowing());
    EXPECT_EQ(toast->alpha(), 1);
    loop().advance(0.001);
    EXPECT_FALSE(toast->isShowing());
    // The alpha reads its final value as soon as the fade begins, so it can't tell whether the
    // fade is over; the superview can.
    EXPECT_EQ(toast->alpha(), 0);
    EXPECT_EQ(toast->superview(), screen.get()) << "still fading";
    loop().advance(ProgressHUD::kAnimationDuration);
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_EQ(ProgressHUD::HUDForView(*screen), nullptr);

    // A show cancels a hide that has not finished; hideAll takes every overlay away.
    auto a = ProgressHUD::showHUDAddedTo(*screen, false);
    // The pending hide would fire at 0.5 s. Advancing 2 s goes well past that, so an overlay still
    // showing proves that show dropped the timer.
    a->hide(true, 0.5);
    a->show(true);
    loop().advance(2);
    EXPECT_TRUE(a->isShowing());
    ProgressHUD::showHUDAddedTo(*screen, false);
    // Counts both the overlay kept from above and the one just added. Without animation they leave
    // at once, so the view is empty with no advance of the loop.
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(*screen, false), 2);
    EXPECT_TRUE(screen->subviews().empty());
}

// The data source claims 99999 rows and counts the titles asked of it, so building views for rows
// out of sight would show up in the count at once.
TEST_F(DialogsTest, PickerAsksOnlyForTheRowsOnShow) {
    struct Years : PickerViewDataSource, PickerViewDelegate {
        int titles = 0;
        std::vector<std::int64_t> picked;
        std::int64_t numberOfComponentsInPickerView(PickerView&) override { return 1; }
        std::int64_t numberOfRowsInComponent(PickerView&, std::int64_t) override { return 99999; }
        double rowHeightForComponent(PickerView&, std::int64_t) override { return 34; }
        std::optional<std::string> titleForRow(PickerView&, std::int64_t row, std::int64_t) override {
            ++titles;
            // Titles are one ahead of the row index: row 2014 reads "2015年".
            return std::to_string(row + 1) + "年";
        }
        void didSelectRow(PickerView&, std::int64_t row, std::int64_t) override { picked.push_back(row); }
    };
    auto picker = std::make_shared<PickerView>(Rect{0, 44, 320, 180});
    auto years = std::make_shared<Years>();
    picker->setDataSource(years);
    picker->setDelegate(years);
    picker->selectRow(2014, 0, false);
    picker->layoutIfNeeded();
    // 180 high, 34-point rows: the selected row and 3 on each side meet the wheel.
    EXPECT_EQ(picker->visibleRows(0), (std::vector<std::int64_t>{2011, 2012, 2013, 2014, 2015, 2016, 2017}));
    // One title for each visible row. The wheel's middle is at 90, so the selected row starts at
    // 90 − 17 = 73; the third row above it spans −29 to 5 and still shows, while the fourth would
    // end at −29.
    EXPECT_EQ(years->titles, 7);
    EXPECT_EQ(std::static_pointer_cast<Label>(picker->viewForRow(2014, 0))->text(), "2015年");
    EXPECT_EQ(picker->viewForRow(2014, 0)->frame(), (Rect{0, 73, 320, 34}));
    EXPECT_TRUE(years->picked.empty()) << "selection from code tells nobody";
    // Unlike selectRow, spinToRow stands for the user's turn, so the delegate is told.
    picker->spinToRow(1989, 0);
    EXPECT_EQ(years->picked, (std::vector<std::int64_t>{1989}));
    picker->spinToRow(200000, 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 99998) << "kept within the rows";
    // The wheel has stopped at three places with at most 7 rows in view at each, so 21 titles are
    // enough; the limit leaves a little room.
    EXPECT_LT(years->titles, 30);
}

// Runs a table of gestures on the first of two wheels, and checks the row at the lift, the row
// once settled and what the delegate was told.
TEST_F(DialogsTest, AFingerTurnsAWheelByWholeRowsAndItsDelegateHearsOnceItSettles) {
    struct Wheel : PickerViewDataSource, PickerViewDelegate {
        std::vector<std::int64_t> picked;
        std::int64_t numberOfComponentsInPickerView(PickerView&) override { return 2; }
        std::int64_t numberOfRowsInComponent(PickerView&, std::int64_t) override { return 100; }
        double rowHeightForComponent(PickerView&, std::int64_t) override { return 34; }
        void didSelectRow(PickerView&, std::int64_t row, std::int64_t component) override {
            // Packs wheel and row into one number: row 51 of the second wheel is 1051, while rows
            // of the first wheel stay as they are.
            picked.push_back(component * 1000 + row);
        }
    };
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto picker = std::make_shared<PickerView>(Rect{0, 44, 320, 180});  // wheels at x 0..157 and 162..320
    root->addSubview(picker);
    auto wheel = std::make_shared<Wheel>();
    picker->setDataSource(wheel);
    picker->setDelegate(wheel);
    picker->selectRow(50, 0, false);
    picker->selectRow(50, 1, false);
    const Point left{80, 134};  // the middle of the first wheel, in the root's coordinates

    struct Case {
        const char* gesture;
        Point from, by;
        double seconds;
        std::int64_t whileHeld;  // the row under the indicator as the finger lifts
        std::int64_t settled;
        bool atLift;  // settled on the lift (no travel after it)
    };
    // With 34-point rows a drag turns the wheel by the distance divided by 34, rounded to the
    // nearest row: 100 points down is 2.94, so 3 rows back from 50 to 47. The same distance
    // upwards in 0.3 s reaches 53 at the lift, and its speed carries it on to 56. A drag of 4000
    // points would pass row 0 and is held there.
    const Case cases[] = {
        {"a slow drag down brings 3 earlier rows", left, {0, 100}, 4, 47, 47, true},
        {"a slow drag up, 2 later rows", left, {0, -70}, 4, 52, 52, true},
        {"a quick swipe up travels on", left, {0, -100}, 0.3, 53, 56, false},
        {"a drag past the first row stops on it", left, {0, 4000}, 40, 0, 0, true},
        {"a tap 2 rows below turns to that row", {80, 134 + 68}, {}, 0, 50, 52, false},
        {"a tap on the row above", {80, 134 - 34}, {}, 0, 50, 49, false},
        {"a tap on the selection does nothing", left, {}, 0, 50, 50, true},
        {"a sideways drag does not turn it", left, {100, 5}, 0.3, 50, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        // Puts the wheel back on row 50 for each gesture. The delegate isn't told of this, but
        // calls from the gesture before must be cleared.
        picker->selectRow(50, 0, false);
        wheel->picked.clear();
        // Zero seconds marks a tap, which needs no moves between touch and lift.
        if (c.seconds > 0) {
            Finger f = Finger::down(*root, c.from);
            const int steps = 10;
            for (int i = 1; i <= steps; ++i) {
                // The clock moves before each step, so the finger has a speed: 10 points every
                // 0.03 s for the quick swipe, against 10 points every 0.4 s for the slow drag of
                // the same length.
                loop().advance(c.seconds / steps);
                f.moveTo({c.from.x + c.by.x * i / steps, c.from.y + c.by.y * i / steps});
            }
            EXPECT_EQ(picker->selectedRowInComponent(0), c.whileHeld);
            f.up();
        } else {
            tapAt(*root, c.from);
            EXPECT_EQ(picker->selectedRowInComponent(0), c.whileHeld);
        }
        EXPECT_EQ(picker->isSpinning(), !c.atLift);
        // A gesture that ends on row 50, where it began, must not be reported; otherwise there is
        // exactly one report, of the settled row and not of rows passed on the way.
        const std::vector<std::int64_t> told =
            c.settled == 50 ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{c.settled};
        if (!c.atLift) {
            EXPECT_TRUE(wheel->picked.empty()) << "told only once it settles";
        }
        loop().advance(PickerView::kSettleDuration);
        EXPECT_FALSE(picker->isSpinning());
        EXPECT_EQ(picker->selectedRowInComponent(0), c.settled);
        EXPECT_EQ(wheel->picked, told);
        EXPECT_TRUE(picker->viewForRow(c.settled, 0)) << "the settled row shows";
        EXPECT_EQ(picker->selectedRowInComponent(1), 50) << "the other wheel stays";
    }

    // The second wheel turns on its own; a touch on a turning wheel lands it first.
    wheel->picked.clear();
    // No time passes between the two taps, so the second touch finds the wheel still turning
    // towards 51. It lands it there, which reports 1051, and then starts the turn to 52, which
    // reports 1052 once settled.
    tapAt(*root, {240, 134 + 34});
    tapAt(*root, {240, 134 + 34});
    loop().advance(PickerView::kSettleDuration);
    EXPECT_EQ(picker->selectedRowInComponent(1), 52);
    EXPECT_EQ(wheel->picked, (std::vector<std::int64_t>{1051, 1052}));
    EXPECT_EQ(picker->componentAtPoint({240, 90}), 1);
    EXPECT_EQ(picker->componentAtPoint({159, 90}), -1) << "between the wheels";
}

TEST_F(DialogsTest, CalendarFollowsTheVirtualClock) {
    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may replace the storage that getenv's pointer refers to. Afterwards
    // oldTz serves only to tell whether the variable was set.
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    // The C library reads TZ again here; both changes of the variable are followed by this call so
    // that local time conversions use the new zone.
    tzset();
    loop().resetVirtual(1'420'070'400.0 + 86400 * 100);  // 2015-04-11
    EXPECT_EQ(Calendar::currentYear(), 2015);
    // A year before 1970 has to survive the trip from components to a date and back.
    const double d = Calendar::dateFromComponents({1850, 6, 15});
    EXPECT_EQ(Calendar::components(d), (DateComponents{1850, 6, 15}));
    EXPECT_EQ(Calendar::yearString(d), "1850");
    EXPECT_EQ(Calendar::monthSymbols().size(), 12u);
    // Month 13 of 2015 becomes January 2016.
    EXPECT_EQ(Calendar::monthOfDate(Calendar::dateFromComponents({2015, 13, 1})), 1) << "month 13 rolls over";
    // The environment belongs to the whole process, so tests that run later must find the zone as
    // it was, including not set at all.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// WebViewProgress sits between the web view and the page: it is the view's delegate, passes the
// calls on to webViewProxyDelegate and works out an estimate from them. The page log therefore
// also checks the forwarding.
TEST_F(DialogsTest, WebViewLoadsThroughItsDelegateAndTheProgressEstimate) {
    struct Page : WebViewDelegate {
        Log calls;
        bool webViewShouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType) override {
            calls.push_back("should " + url);
            return url.find("blocked") == std::string::npos;
        }
        void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
        void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
        void webViewDidFailLoadWithError(WebView&, const foundation::Error& e) override {
            calls.push_back("fail " + std::to_string(e.code));
        }
    };
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    auto page = std::make_shared<Page>();
    auto progress = std::make_shared<WebViewProgress>();
    progress->webViewProxyDelegate = page;
    std::vector<float> reported;
    progress->progressBlock = [&](float p) { reported.push_back(p); };
    web->setDelegate(progress);
    // What the page shows: its address once loaded, in place of content this build does not fetch.
    const auto caption = [&web]() -> std::string {
        for (const auto& sub : web->subviews())
            if (auto* label = dynamic_cast<Label*>(sub.get()); label && !label->isHidden()) return label->text();
        return "";
    };

    web->loadRequest("");
    EXPECT_TRUE(page->calls.empty()) << "an empty address loads nothing";
    // Addresses with another scheme, or with none, leave no pending load and don't become the
    // current address.
    for (const char* other : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "no-scheme"}) {
        web->loadRequest(other);
        EXPECT_FALSE(web->hasPendingLoad()) << other;
        EXPECT_EQ(web->currentURL(), "") << other;
    }
    page->calls.clear();
    web->loadRequest("http://example.test/a");
    // A request that the delegate allowed is only pending; loading begins with the first
    // startLoad.
    EXPECT_TRUE(web->hasPendingLoad());
    EXPECT_FALSE(web->isLoading());
    web->startLoad();
    web->startLoad();  // a frame of the page
    web->startLoad();
    EXPECT_TRUE(web->isLoading());
    // Three starts need three endings. After one finish and one failure a frame is still open, so
    // the caption stays empty; the third ending completes the page, and the failed frame doesn't
    // keep it from counting as loaded.
    web->finishLoad();
    web->failLoad({"x", 5, "frame failed"});
    EXPECT_EQ(caption(), "");
    web->finishLoad();
    EXPECT_FALSE(web->isLoading());
    EXPECT_TRUE(web->isLoaded());
    EXPECT_EQ(caption(), "http://example.test/a");
    EXPECT_EQ(page->calls,
              (Log{"should http://example.test/a", "start", "start", "start", "finish", "fail 5", "finish"}));
    // Three starts give a single report of 0.1. Each ending then adds its share of 0.8, giving
    // about 0.37 and 0.63 with three frames, and the last one jumps to 1.
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_FLOAT_EQ(reported[0], 0.1f);
    EXPECT_FLOAT_EQ(reported[1], 0.1f + 0.8f / 3);
    EXPECT_FLOAT_EQ(reported[2], 0.1f + 0.8f * 2 / 3);
    EXPECT_FLOAT_EQ(reported[3], 1.0f);

    page->calls.clear();
    reported.clear();
    web->clickLink("http://example.test/b");
    // The delegate refuses this address, so the current one stays at the link followed before it.
    web->clickLink("http://example.test/blocked");
    EXPECT_EQ(web->currentURL(), "http://example.test/b");
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
    EXPECT_EQ(caption(), "") << "a page asked for shows nothing until it has loaded";
    web->startLoad();
    // Stopping reaches the delegate as a failure with the cancelled code. The estimate still goes
    // to 1, so a progress bar doesn't hang, though the page doesn't count as loaded.
    web->stopLoading();
    EXPECT_FALSE(web->isLoaded());
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(page->calls, (Log{"should http://example.test/b", "should http://example.test/blocked", "start",
                                "fail " + std::to_string(kWebViewCancelledCode)}));
    EXPECT_EQ(reported, (std::vector<float>{0.1f, 1.0f}));
    // The page that was stopped keeps its place in the history, so there is something to go
    // forward to.
    web->goBack();
    EXPECT_EQ(web->currentURL(), "http://example.test/a");
    EXPECT_TRUE(web->canGoForward());
}

}  // namespace dialogs_test
