#pragma once
// Pages that a feature opens in a feature it may not include: one maker per page, filled by the
// application at start-up (and by the screen harness), so that the features stand in an order
// without cycles. A page without a maker opens nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/ui/ViewController.h"

namespace media {
class MoviePlayerViewController;
}
struct DownVideoModel;
struct UnitDetailModel;

struct ZRPages {
    // The sign-in screen (bare; presentSignIn wraps it in a navigation controller).
    std::function<ui::ViewControllerPtr()> signIn;
    // The landscape player over cached videos, opened at `index`.
    std::function<ui::ViewControllerPtr(const std::vector<DownVideoModel>& videos, std::int64_t index)> localPlayer;
    // The movie player screen for a cached file's address.
    std::function<std::shared_ptr<media::MoviePlayerViewController>(const std::string& url)> moviePlayer;
    // The terms page at `url`.
    std::function<ui::ViewControllerPtr(const std::string& url)> termsPage;
    // The offline overview, titled.
    std::function<ui::ViewControllerPtr()> offlineOverview;
    // The batch caching of a unit that has arrived.
    std::function<ui::ViewControllerPtr(const UnitDetailModel& unit)> unitPicker;

    // Sign in first: presents the sign-in screen in a navigation controller over `from`, animated.
    // False when no maker is installed.
    bool presentSignIn(ui::ViewController& from) const;

    static const ZRPages& installed();
    // Installs `pages` while the answer lives (unless others are installed since).
    [[nodiscard]] static foundation::Installation install(ZRPages pages);
};
