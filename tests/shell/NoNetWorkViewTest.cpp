/*
 * Checks the placeholders shown when there is no network: a full view, a home page variant and a
 * table cell, each with a picture button that asks a delegate to try again. The tests build a
 * placeholder, let pending layout run where the frames depend on it, then tap through simulated
 * touches and count what the delegate hears. The cell also reports a usage event to two analytics
 * services, and the order of that report and the delegate call is part of what is checked.
 */
#include <gtest/gtest.h>

#include "platform/ui/Finger.h"
#include "platform/ui/ViewDump.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "shell/HomeNoNetWorkView.h"
#include "shell/NoNetWorkTableViewCell.h"
#include "shell/ZRNoNetWorkView.h"
#include "tests/shell/ShellViewFixture.h"

namespace no_net_work_view_test {

using shelltest::ShellViewTest;

class NoNetWorkViewTest : public ShellViewTest {};

// The single override answers both delegate interfaces, so one counter serves either placeholder;
// the cast at each setter picks the interface that is handed over.
struct RetryCounter : ZRNoNetWorkViewDeleage, HomeNoNetWorkViewDelegate {
    int retries = 0;
    void noNetWorkClickRetryAction() override { ++retries; }
};

// The button's centre is 100 points above the middle of the view. For a height of 300 that gives
// 150 - 100 - 40 = 10, and for 504 it gives 252 - 100 - 40 = 112. The view's own y of 64 plays no
// part because the button's frame is in the view's coordinates. A view only 100 high puts the
// button above its top edge, at -90, with no clamping.
TEST_F(NoNetWorkViewTest, ButtonSitsCentredAcrossAndAHundredPointsAboveTheMiddle) {
    // "img_nointernet" is 100 × 80.
    struct Case {
        ui::Rect frame;
        ui::Rect button;
    };
    const Case cases[] = {
        {{0, 0, 320, 300}, {110, 10, 100, 80}},
        {{0, 64, 320, 504}, {110, 112, 100, 80}},
        {{0, 0, 200, 100}, {50, -90, 100, 80}},
    };
    for (const auto& c : cases) {
        auto placeholder = std::make_shared<ZRNoNetWorkView>(c.frame);
        EXPECT_EQ(placeholder->noNetWorkButton()->frame(), c.button) << ui::dump::rect(c.frame);
        EXPECT_EQ(placeholder->backgroundColor(), ui::Color::whiteColor());
        ASSERT_TRUE(placeholder->noNetWorkButton()->currentImage());
        EXPECT_EQ(placeholder->noNetWorkButton()->currentImage()->name(), "img_nointernet");
    }
    // Computed once: a later frame change does not move the button.
    auto placeholder = std::make_shared<ZRNoNetWorkView>(ui::Rect{0, 0, 320, 300});
    // Recomputing for a height of 500 would give a y of 110, so the unchanged 10 shows that the
    // first position was kept.
    placeholder->setFrame({0, 0, 320, 500});
    endTurn();
    EXPECT_EQ(placeholder->noNetWorkButton()->frame(), (ui::Rect{110, 10, 100, 80}));
}

TEST_F(NoNetWorkViewTest, TappingThePictureAsksTheDelegateToRetry) {
    auto delegate = std::make_shared<RetryCounter>();
    auto placeholder = std::make_shared<ZRNoNetWorkView>(ui::Rect{0, 0, 320, 500});
    placeholder->setDeleage(std::static_pointer_cast<ZRNoNetWorkViewDeleage>(delegate));
    placeholder->showNoNetworkTo(*root);
    ui::tap(*placeholder->noNetWorkButton());
    EXPECT_EQ(delegate->retries, 1);
    // The point lies inside the 320 × 500 placeholder but left of the button, which spans x from
    // 110 to 210.
    ui::tapAt(*root, {10, 490});  // the white area is no button
    EXPECT_EQ(delegate->retries, 1);

    // The view does not keep its delegate; once it has gone, a tap reaches nobody.
    const std::weak_ptr<RetryCounter> gone = delegate;
    delegate.reset();
    // An expired weak pointer proves that the test held the last owning reference, so the
    // placeholder does not extend its delegate's life.
    EXPECT_TRUE(gone.expired());
    // This tap has no count to check; it passes if the placeholder copes with a delegate that is
    // gone.
    ui::tap(*placeholder->noNetWorkButton());
}

TEST_F(NoNetWorkViewTest, HomePlaceholderPutsItsImageOnTheButtonWhenShownAndCentresIt) {
    auto delegate = std::make_shared<RetryCounter>();
    auto banner = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 160});
    root->addSubview(banner);
    auto placeholder = std::make_shared<HomeNoNetWorkView>(banner->bounds());
    placeholder->setDelegate(std::static_pointer_cast<HomeNoNetWorkViewDelegate>(delegate));
    ASSERT_TRUE(placeholder->image());
    EXPECT_EQ(placeholder->image()->name(), "icon_nointernet");
    // The image is held by the placeholder from construction on, and the button gets it at the
    // show call.
    EXPECT_FALSE(placeholder->noNetWorkButton()->currentImage()) << "no picture before it is shown";

    // Replacing the image before the show call is enough for the button to pick up the new one.
    placeholder->setImage(ui::Image::named("icon_nointernet_down"));
    placeholder->showNoNetworkTo(*banner);
    endTurn();
    ASSERT_TRUE(placeholder->noNetWorkButton()->currentImage());
    EXPECT_EQ(placeholder->noNetWorkButton()->currentImage()->name(), "icon_nointernet_down");
    // Centred both ways in the banner: (320 - 100) / 2 = 110 and (160 - 80) / 2 = 40, without the
    // 100-point lift of the full view.
    EXPECT_EQ(placeholder->noNetWorkButton()->frame(), (ui::Rect{110, 40, 100, 80}));
    EXPECT_EQ(placeholder->backgroundColor(), ui::Color::whiteColor());

    ui::tap(*placeholder->noNetWorkButton());
    EXPECT_EQ(delegate->retries, 1);
}

}  // namespace no_net_work_view_test

namespace no_net_work_view_test {

// Notes how many events the second service already holds at the moment of the request, which lets
// a test prove the order of the two steps afterwards.
struct DataRequester : NoNetWorkCellDelegate {
    int requests = 0;
    std::size_t eventsSeenAtRequest = 0;
    void noNetWorkRequestData() override {
        ++requests;
        eventsSeenAtRequest = services::SecondaryAnalytics::shared().events().size();
    }
};

using NoNetWorkTableViewCellTest = shelltest::ShellViewTest;

TEST_F(NoNetWorkTableViewCellTest, HairlineOnTopAndThePictureButtonInTheMiddle) {
    auto cell = std::make_shared<NoNetWorkTableViewCell>(ui::TableViewCellStyle::Default, "NoNetWork");
    cell->setFrame({0, 0, 320, 100});
    root->addSubview(cell);
    // The frames below are read after the turn ends, when the pending layout pass has run.
    endTurn();
    EXPECT_EQ(cell->reuseIdentifier(), "NoNetWork");
    EXPECT_EQ(cell->lineView()->frame(), (ui::Rect{0, 0, 320, 0.5}));
    EXPECT_EQ(cell->lineView()->backgroundColor(), ui::Color::lightGray());
    // The picture is the button's background image here, unlike the other placeholders, which set
    // it as the button's image.
    ASSERT_TRUE(cell->noNetWorkButton()->currentBackgroundImage());
    EXPECT_EQ(cell->noNetWorkButton()->currentBackgroundImage()->name(), "icon_nointernet_down");
    // Centred in the 320 × 100 cell: (320 - 100) / 2 = 110 and (100 - 80) / 2 = 10.
    EXPECT_EQ(cell->noNetWorkButton()->frame(), (ui::Rect{110, 10, 100, 80}));
    EXPECT_EQ(cell->noNetWorkButton()->superview(), &cell->contentView());
}

TEST_F(NoNetWorkTableViewCellTest, TapReportsTheUsageEventToBothServicesThenAsksForData) {
    auto delegate = std::make_shared<DataRequester>();
    auto cell = std::make_shared<NoNetWorkTableViewCell>();
    cell->setFrame({0, 0, 320, 100});
    cell->setDelegate(std::static_pointer_cast<NoNetWorkCellDelegate>(delegate));
    root->addSubview(cell);
    endTurn();

    ui::tap(*cell->noNetWorkButton());
    using services::AnalyticsCall;
    const services::AnalyticsAttributes content{{"Object", "Content"}};
    // The whole event list is compared, so an extra or repeated event fails as well as a wrong
    // one.
    EXPECT_EQ(services::PrimaryAnalytics::shared().events(),
              std::vector<AnalyticsCall>{
                  services::makeAnalyticsCall(AnalyticsCall::Kind::Event, "RefreshHomePage", "", content)});
    EXPECT_EQ(services::SecondaryAnalytics::shared().events(),
              std::vector<AnalyticsCall>{
                  services::makeAnalyticsCall(AnalyticsCall::Kind::Event, "RefreshHomePage", "", content)});
    EXPECT_EQ(delegate->requests, 1);
    EXPECT_EQ(delegate->eventsSeenAtRequest, 1u) << "the event goes out before the delegate hears";

    // Without a delegate the event is still reported.
    delegate.reset();
    // The second tap raises both services from one event to two, although nobody is left to ask
    // for data.
    ui::tap(*cell->noNetWorkButton());
    EXPECT_EQ(services::PrimaryAnalytics::shared().events().size(), 2u);
    EXPECT_EQ(services::SecondaryAnalytics::shared().events().size(), 2u);
}

}  // namespace no_net_work_view_test
