// One reset returns every piece of process state a test can touch to its start: each is changed
// the way a test would, the registry resets, and each is checked.
#include <functional>

#include "core/providers/GetUnitDetailProvider.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/View.h"
#include "shell/OverlayHost.h"
#include "shell/ZRDownloadOperations.h"
#include "shell/ZRMessagePages.h"
#include "shell/ZRPages.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace process_reset_test {

using foundation::ProcessState;

// Checks that a reset leaves nothing behind for the next test, both in state already changed and
// in work still under way. The first test runs a table of changes, resets once, then asks each row
// whether its piece is back at its start. The second resets while a request is held at the service
// and lets the reply come afterwards. Both follow ProcessState::resetAll() with a separate reset
// of the main run loop.
class ProcessResetTest : public AppTest {};

TEST_F(ProcessResetTest, EveryPieceOfStateReturnsToItsStart) {
    // `change` disturbs one piece of state, `atStart` is asked only after the reset, and `what`
    // names the row in a failure.
    struct State {
        const char* what;
        std::function<void()> change;
        std::function<bool()> atStart;
    };
    // Declared ahead of the table because its lambdas capture this counter by reference.
    int animationsHeard = 0;
    // Lives in the test and not in the lambda, so the token is still held when the reset runs.
    foundation::ObserverToken token;
    const State states[] = {
        {"user defaults",
         [] {
             defaults().registerDefaults({{"k", true}});
         },
         [] { return !defaults().objectForKey("k"); }},
        {"notification observers",
         [&] { token = foundation::NotificationCenter::defaultCenter().addObserver("n", [](const auto&) {}); },
         [] { return foundation::NotificationCenter::defaultCenter().observerCount("n") == 0; }},
        {"reachability", [] { foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi); },
         [] { return !foundation::Reachability::shared().isReachable(); }},
        {"screen",
         [] {
             // Differs in both width and height from the 320 by 568 expected after the reset.
             foundation::Screen::setBounds({375, 667});
         },
         [] {
             return foundation::Screen::bounds() == foundation::Size{320, 568};
         }},
        {"first analytics service", [] { services::PrimaryAnalytics::shared().beginLogPageView("p"); },
         [] { return services::PrimaryAnalytics::shared().calls().empty(); }},
        {"second analytics service", [] { services::SecondaryAnalytics::shared().beginLogPageView("p"); },
         [] { return services::SecondaryAnalytics::shared().calls().empty(); }},
        {"status bar", [] { ui::Application::shared().setStatusBarHidden(true); },
         [] { return !ui::Application::shared().isStatusBarHidden(); }},
        {"dialogs", [] { ui::AlertView::create("t", "m", nullptr, std::string("好"))->show(); },
         [] { return ui::AlertCenter::shared().top() == nullptr; }},
        {"tab bar appearance", [] { ui::TabBar::appearance().tintColor = ui::Color::rgb255(1, 2, 3); },
         [] { return !ui::TabBar::appearance().tintColor; }},
        {"animation observer", [&] { ui::View::setAnimationObserver([&](double, double) { ++animationsHeard; }); },
         [&] {
             // Runs an animation of no length after the reset: an observer that was still
             // installed would hear it and raise the counter.
             ui::View::animate(0, [] {});
             return animationsHeard == 0;
         }},
        {"overlay host", [] { OverlayHost::setRootViewProvider([] { return std::make_shared<ui::View>(); }); },
         [] { return OverlayHost::rootView() == nullptr; }},
        {"installed download engine, message pages and opened pages",
         [this] {
             // As the last row, the launch runs with the changes of all the rows above still
             // standing.
             launch();
             // Drops the fixture's own reference, so that the reset has to deal with the one the
             // application holds.
             delegate.reset();  // the application still holds it
         },
         [] {
             return !ZRDownloadOperations::installed() && ZRMessagePages::installed().makers.empty() &&
                    !ZRPages::installed().signIn;
         }},
    };
    // All changes come before the single reset and all checks after it, so a row also notices if
    // another row's change disturbed its piece and the reset missed that.
    for (const auto& state : states) state.change();
    ProcessState::resetAll();
    foundation::RunLoop::main().resetVirtual();
    // EXPECT lets the loop go on after a failure, so one run names every piece that was not
    // restored.
    for (const auto& state : states) EXPECT_TRUE(state.atStart()) << state.what;
}

TEST_F(ProcessResetTest, AReplyToARequestSentBeforeTheResetIsDropped) {
    const std::string path = "/category/get_unit_detail.aspx";
    service().setReply(path, {200, "text/html", R"({"data":{}})"});
    // The hold must be in place before the request is sent; otherwise the reply could arrive
    // before the reset and the test would prove nothing.
    service().hold(path);
    int completions = 0;
    auto provider = std::make_shared<GetUnitDetailProvider>();
    provider->requestGetUnitDetailHandler([&](auto) { ++completions; });
    // Shows that the request is really out, so the zero after the reset is the reset's doing.
    ASSERT_EQ(ZRBaseNetAPIManager::sharedManager().requestsInFlight(), 1u);

    ProcessState::resetAll();
    foundation::RunLoop::main().resetVirtual();
    EXPECT_EQ(ZRBaseNetAPIManager::sharedManager().requestsInFlight(), 0u);
    // A result of one confirms that the service had the request and now answers it, so the dropped
    // reply is a real one.
    ASSERT_EQ(service().release(path), 1u);
    waitForReplies();  // the reply arrives after the reset
    EXPECT_EQ(completions, 0);
    // Checked again because a late reply that still counted itself off would move the count away
    // from zero.
    EXPECT_EQ(ZRBaseNetAPIManager::sharedManager().requestsInFlight(), 0u);
}

}  // namespace process_reset_test
}  // namespace apptest
