/*
 * Fills a ZRPages table with functions that build pages from the account, download and video
 * features, then installs it. Callers go through the table, so they need not include the concrete
 * controllers named here. No page exists until its maker is called, and each call asks its feature
 * for a page anew.
 */
#include "app/OpenedPages.h"

#include "account/LoginViewController.h"
#include "account/RegisterTermsViewController.h"
#include "core/records/DownVideoModel.h"
#include "core/records/UnitDetailModel.h"
#include "download/OfflineDownloadViewController.h"
#include "download/UnitDownloadViewController.h"
#include "shell/ZRPages.h"
#include "video/NativeMoviePlayerViewController.h"
#include "video/VePlayerViewController.h"

foundation::Installation installOpenedPages() {
    ZRPages pages;
    pages.signIn = []() -> ui::ViewControllerPtr { return LoginViewController::loginViewController(); };
    pages.localPlayer = [](const std::vector<DownVideoModel>& videos, std::int64_t index) -> ui::ViewControllerPtr {
        return VePlayerViewController::createAVPlayerViewWithEntityArray(videos, index, true, true);
    };
    // Typed as the movie player base class, unlike the other makers, so the caller can use the
    // player's own interface.
    pages.moviePlayer = [](const std::string& url) -> std::shared_ptr<media::MoviePlayerViewController> {
        return std::make_shared<NativeMoviePlayerViewController>(url);
    };
    pages.termsPage = [](const std::string& url) -> ui::ViewControllerPtr {
        return RegisterTermsViewController::createRegisterTermsViewWithUrl(url);
    };
    pages.offlineOverview = []() -> ui::ViewControllerPtr {
        auto overview = OfflineDownloadViewController::createOffineDownladView();
        overview->setTitle("离线缓存");
        return overview;
    };
    pages.unitPicker = [](const UnitDetailModel& unit) -> ui::ViewControllerPtr {
        return UnitDownloadViewController::createUnitDownloadViewWithUnitDetailModel(unit);
    };
    // The table is moved from here, so a new maker must be assigned above this line.
    return ZRPages::install(std::move(pages));
}
