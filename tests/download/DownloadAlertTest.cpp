// The drawn done-of-total bar, the download alert that carries it, and the offline overview's
// summary row.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "download/CachingTableViewCell.h"
#include "download/DownloadAlertView.h"
#include "download/DownloadProgressView.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "shell/VelloraColor.h"
#include "shell/ZRBaseViewController.h"
#include "tests/harness/ScreenHarness.h"

namespace download_alert_test {

using ui::Color;
using ui::LineCap;
using ui::Stroke;

// Records the calls of both delegates. The views receive it as a ui::WeakRef, so each test keeps
// its own shared_ptr for as long as calls are expected.
struct Told : DownloadProgressViewDelegate, DownloadAlertViewDelegate {
    int finishes = 0;
    std::vector<std::int64_t> tags;
    void finishTranslate() override { ++finishes; }
    void clickedOpenButton(std::int64_t tag) override { tags.push_back(tag); }
};

// Holds only the end's x, because expectLine fixes the start at (11, 5) and the end's y at 5.
struct Line {
    double width;
    LineCap cap;
    Color color;
    double toX;
};

void expectLine(const Stroke& s, const Line& want) {
    EXPECT_EQ(s.kind, Stroke::Kind::Line);
    EXPECT_EQ(s.lineWidth, want.width);
    EXPECT_EQ(s.cap, want.cap);
    EXPECT_EQ(s.color, want.color);
    // A failed ASSERT returns from this helper alone, which is enough to keep the two index reads
    // below in range; the calling test goes on.
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[0], (ui::Point{11, 5}));
    EXPECT_NEAR(s.points[1].x, want.toX, 1e-3);
    EXPECT_EQ(s.points[1].y, 5);
}

TEST(DownloadProgressViewTest, SharesClampedAndDrawnWithTheirCountLabel) {
    const Color finish = Color::red(), partial = Color::green();
    // The track ends at x = 270 - 11 = 259, leaving the same margin on the right as on the left.
    const Line track{6, LineCap::Round, DownloadProgressView::defaultBackColor(), 270 - 11};
    struct Case {
        double num, total;
        bool told;
        float stored;
        std::optional<Line> bar;
        std::string label;
    };
    // A bar ends at share * 259, measured from x = 0 and not from its start at 11: 3 of 12 ends at
    // 64.75. The share is clamped to 1 but the label is not, so 13 of 12 still reads "13个/12个". A
    // total of 0 counts as full, yet 0 of 0 does not tell the delegate, while 5 of 0 does.
    const Case cases[] = {
        {0, 12, false, 0, std::nullopt, "0个/12个"},
        {3, 12, false, 0.25f, Line{4, LineCap::Round, partial, 0.25 * (270 - 11)}, "3个/12个"},
        {12, 12, true, 1, Line{4, LineCap::Round, finish, 270 - 11}, "12个/12个"},
        {13, 12, true, 1, Line{4, LineCap::Round, finish, 270 - 11}, "13个/12个"},
        {0, 0, false, 1, Line{4, LineCap::Round, finish, 270 - 11}, "0个/0个"},
        {5, 0, true, 1, Line{4, LineCap::Round, finish, 270 - 11}, "5个/0个"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + " of " + std::to_string(c.total));
        auto told = std::make_shared<Told>();
        auto bar = std::make_shared<DownloadProgressView>();
        bar->setFrame({0, 0, 270, 30});
        bar->viewWidth = 270;
        // Red and green show which of the two colours a bar took: the finish colour at a share of
        // 1, the other below it.
        bar->finishColor = finish;
        bar->unFinishColor = partial;
        bar->setDelegate(ui::WeakRef<DownloadProgressViewDelegate>(told));
        bar->displayIfNeeded();  // an earlier drawing: its label is replaced, not kept beside
        bar->updatePencentWithNum_TotalNum(c.num, c.total);
        // The delegate hears of the end during the update itself, before anything is drawn again.
        EXPECT_EQ(told->finishes, c.told ? 1 : 0);
        EXPECT_EQ(bar->pencent, c.stored);
        ASSERT_TRUE(bar->needsDisplay());
        bar->displayIfNeeded();

        const auto& strokes = bar->drawing();
        // The track comes first so that the narrower bar lies on top of it; a share of 0 draws the
        // track alone.
        ASSERT_EQ(strokes.size(), c.bar ? 2u : 1u);
        expectLine(strokes[0], track);
        if (c.bar) expectLine(strokes[1], *c.bar);
        ASSERT_TRUE(bar->tipLabel());
        EXPECT_EQ(bar->tipLabel()->text(), c.label);
        EXPECT_EQ(bar->tipLabel()->frame(), (ui::Rect{0, 20, 270, 21}));
        EXPECT_EQ(bar->subviews().size(), 1u) << "one count label";
    }
}

class DownloadAlertTest : public testsupport::ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        // Puts a controller on screen first, since present() attaches the alert to the window.
        show(std::make_shared<ZRBaseViewController>());
        told = std::make_shared<Told>();
    }
    // Style 1 is the progress alert with a cancel button, and style 0 the finished notice with an
    // image. The style is also the tag that the button reports.
    std::shared_ptr<DownloadAlertView> make(std::int32_t style, std::int64_t total = 0) {
        auto alert = style == 1 ? std::make_shared<DownloadAlertView>("", "正在整理", nullptr, "取消", 1)
                                : std::make_shared<DownloadAlertView>("整理完成", "", ui::Image::named("img_download"),
                                                                      "知道了", 0);
        alert->totalNum = total;
        alert->setDelegate(ui::WeakRef<DownloadAlertViewDelegate>(told));
        return alert;
    }
    std::shared_ptr<Told> told;
};

TEST_F(DownloadAlertTest, ButtonTellsItsTagThenFadesAndLeaves) {
    for (std::int32_t style : {0, 1}) {
        SCOPED_TRACE(style);
        told->tags.clear();
        auto alert = make(style, 3);
        alert->present(false);
        advance(0);
        EXPECT_EQ(alert->superview(), static_cast<ui::View*>(window()));
        EXPECT_EQ(alert->backView()->frame().width, 270);
        EXPECT_NEAR(alert->backView()->frame().midX(), alert->bounds().midX(), 1e-9);
        EXPECT_NEAR(alert->backView()->frame().midY(), alert->bounds().midY(), 1e-9);
        tap(style == 1 ? "取消" : "知道了");
        // The tag arrives with the tap, without waiting for the fade.
        EXPECT_EQ(told->tags, std::vector<std::int64_t>{style});
        // Alpha reads 0 as soon as the fade begins, so it cannot show that the fade is over;
        // leaving the superview does. That happens between 0.2 and 0.3 seconds after the tap.
        EXPECT_EQ(alert->alpha(), 0);
        advance(0.2);
        EXPECT_TRUE(alert->superview()) << "removed once the fade has ended";
        advance(0.1);
        EXPECT_FALSE(alert->superview());
    }
}

// The alert covers the window and centres its card whichever way the interface has turned since
// it was presented (a cached movie ending under it turns the interface back to portrait).
TEST_F(DownloadAlertTest, TheAlertFollowsTheWindowAsTheInterfaceTurns) {
    auto& app = ui::Application::shared();
    using O = ui::InterfaceOrientation;
    for (const auto& [from, to] :
         {std::pair{O::LandscapeRight, O::Portrait}, std::pair{O::Portrait, O::LandscapeLeft}}) {
        app.setDeviceOrientation(from);
        // Confirms that the interface really followed the device; otherwise the later turn could
        // be no turn at all and the test would prove nothing.
        ASSERT_EQ(app.interfaceOrientation(), from);
        auto alert = make(1, 2);
        alert->present(false);
        advance(0);
        app.setDeviceOrientation(to);
        ASSERT_EQ(app.interfaceOrientation(), to);
        advance(0);
        EXPECT_EQ(alert->frame(), window()->bounds());
        EXPECT_NEAR(alert->backView()->frame().midX(), window()->bounds().midX(), 1e-9);
        EXPECT_NEAR(alert->backView()->frame().midY(), window()->bounds().midY(), 1e-9);
        // Closes this alert and lets its fade finish, so the next pair starts without it and tap()
        // finds just one such button.
        tap("取消");
        advance(0.3);
        EXPECT_FALSE(alert->superview());
    }
    // The application object is shared, so the orientation is put back for the tests that follow.
    app.setDeviceOrientation(O::Portrait);
}

TEST_F(DownloadAlertTest, ProgressAlertMakesItsBarAtTheFirstDrawingAndClosesItselfAtTheTotal) {
    auto alert = make(1, 2);
    alert->reloadDataWithFileNum(0);
    EXPECT_FALSE(alert->progressView()) << "not drawn before it is presented";
    alert->present(true);
    advance(0);
    ASSERT_TRUE(alert->progressView());
    // The reference is used after the alert has left the window; it relies on the local alert
    // keeping its bar.
    auto& bar = *alert->progressView();
    EXPECT_EQ(bar.superview(), alert->backView().get());
    EXPECT_EQ(bar.frame(), (ui::Rect{0, alert->messageLabel()->frame().maxY() + 19, 270, 30}));
    // The bar starts 19 below the message and its count label ends 41 further down, at 60, which
    // leaves 10 before the line at 70.
    EXPECT_EQ(alert->lineLabel()->frame().minY(), alert->messageLabel()->frame().maxY() + 70);
    EXPECT_EQ(bar.viewWidth, 270);
    EXPECT_EQ(bar.num, 0);
    EXPECT_EQ(bar.totalNum, 2);

    // The argument is added to the count and does not replace it: 0, then 1, then 1 again reaches
    // the total of 2, and a further 1 makes 3.
    alert->reloadDataWithFileNum(1);
    advance(0.3);
    EXPECT_EQ(bar.pencent, 0.5f);
    EXPECT_EQ(bar.tipLabel()->text(), "1个/2个");
    EXPECT_EQ(alert->alpha(), 1);

    alert->reloadDataWithFileNum(1);
    advance(0.3);
    EXPECT_FALSE(alert->superview());
    EXPECT_TRUE(told->tags.empty()) << "closing at 100 % tells nobody";

    alert->reloadDataWithFileNum(1);  // beyond the total: asks to close again
    advance(0.3);
    // The count runs past the total while the share stays clamped at 1.
    EXPECT_EQ(bar.num, 3);
    EXPECT_EQ(bar.pencent, 1.0f);
    EXPECT_FALSE(alert->superview());

    alert->present(false);
    // Presenting again attaches the same alert but does not restore its alpha, so showing progress
    // anew takes a new alert.
    advance(0);
    EXPECT_EQ(alert->superview(), static_cast<ui::View*>(window()));
    EXPECT_EQ(alert->alpha(), 0) << "a closed alert stays invisible";
}

TEST(CachingTableViewCellTest, CountInYellowFollowedByTheThreeCharactersInTitleGrey) {
    // One digit and two digits show that the coloured range follows the length of the count.
    for (const std::string count : {"3", "12"}) {
        SCOPED_TRACE(count);
        CachingTableViewCell cell;
        cell.reloadDataWithCount(count);
        const auto& label = *cell.taskCountLabel();
        EXPECT_EQ(label.text(), count + "个任务");
        ASSERT_TRUE(label.attString());
        const auto& text = *label.attString();
        for (std::size_t i = 0; i < count.size(); ++i)
            EXPECT_EQ(text.attributesAt(i).color, VelloraColor::themeYellowColor());
        // Attributes are indexed by character: the three characters after the count take three
        // places, though they are nine bytes in UTF-8. The digits take one byte each, so
        // count.size() works as their character count.
        for (std::size_t i = count.size(); i < count.size() + 3; ++i)
            EXPECT_EQ(text.attributesAt(i).color, VelloraColor::LabelTitleColor());
        EXPECT_EQ(cell.lineLabel()->frame().minY(), 69);
    }
}

}  // namespace download_alert_test
