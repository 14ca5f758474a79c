/*
 * Runs the home page: a banner and a table of category rows, each filled by its own request.
 * Loading builds the views, then either shows the two offline placeholders or starts both
 * requests; a pull-down repeats both, a retry only one. The category reply replaces
 * homeCategoryModel_, and the row count, the row heights and the cells are worked out from that
 * model, so a change to it must be followed by reloadData. Taps come back through delegate calls
 * and button actions, which open a page or send a request.
 */
#include "browse/RecommendViewController.h"

#include "browse/HomeCategoryTableViewCell.h"
#include "browse/MoreVideosViewController.h"
#include "browse/RecommendBannerView.h"
#include "browse/SearchVideoViewController.h"
#include "browse/SubscribeButtonTableViewCell.h"
#include "browse/SubscriptionVideoViewController.h"
#include "browse/UnitDetailViewController.h"
#include "browse/WebPlayerLaunch.h"
#include "core/providers/GetHomeCategoryListProvider.h"
#include "core/providers/GetRecommendVideoProvider.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/ui/WeakRef.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/HomeNoNetWorkView.h"
#include "shell/ScreenCompletion.h"
#include "shell/TutorialViewController.h"
#include "shell/UsageEvent.h"
#include "shell/ZRKeys.h"
#include "support/WebActivityViewController.h"
#include "shell/ZRPages.h"

namespace {
constexpr char kSubscribeIdentifier[] = "SubscribeIdentifier";
constexpr char kCategoryIdentifier[] = "CategoryIdentifier";
}  // namespace

RecommendViewController::RecommendViewController() = default;
RecommendViewController::~RecommendViewController() = default;

std::shared_ptr<RecommendViewController> RecommendViewController::recommendViewController() {
    auto controller = std::make_shared<RecommendViewController>();
    controller->setHasHeaderRefresh(true);
    return controller;
}

void RecommendViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    // shared_from_this needs a page owned by a shared_ptr, as the factory makes it. The delegate
    // links are weak because the page itself holds the banner and the placeholder.
    auto self = std::static_pointer_cast<RecommendViewController>(shared_from_this());
    if (auto* tabs = tabBarController()) tabs->setDelegate(ui::WeakRef<ui::TabBarControllerDelegate>(self));

    homeCategoryModel_ = HomeCategoryModel{};
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    auto& defaults = foundation::UserDefaults::standard();
    if (defaults.boolForKey(IsFirstLaunchKey)) {
        // The flag is cleared before the tutorial is pushed, so a later load of this page finds it
        // false and skips the tutorial.
        defaults.setBool(IsFirstLaunchKey, false);
        (void)defaults.synchronize();  // the store logs a failed write and retries it
        if (auto* nav = navigationController())
            nav->pushViewController(std::make_shared<TutorialViewController>(), false);
    }

    // This must come first: the placeholder below takes its width from the banner, and the offline
    // branch also uses noNewView_, both made here.
    layoutView();

    netWorkBannerView_ =
        std::make_shared<HomeNoNetWorkView>(ui::Rect{0, 0, recommendBannderView_->width(), kBannerHeight});
    netWorkBannerView_->setDelegate(ui::WeakRef<HomeNoNetWorkViewDelegate>(self));
    netWorkBannerView_->setImage(ui::Image::named("icon_nointernet"));

    // Offline, nothing is requested at load; the requests then come from a retry, a pull-down or
    // the notification below.
    if (isNoNetWork()) {
        netWorkBannerView_->showNoNetworkTo(*recommendBannderView_);
        tableView()->addSubview(noNewView_);
    } else {
        requestRecommendData();
        requestHomeCategoryListData(true);
    }

    // The notification reloads the category rows only, and the banner keeps its items. The
    // observer is added in the offline case too.
    refreshObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        RefreshRecommendViewKey, [this](const foundation::Notification&) { requestHomeCategoryListData(true); });
}

void RecommendViewController::layoutView() {
    auto self = std::static_pointer_cast<RecommendViewController>(shared_from_this());
    // The button actions hold the page weakly: the page holds the buttons, so a strong capture
    // would form a cycle. Once the page is gone, lock() is empty and a tap does nothing.
    std::weak_ptr<RecommendViewController> weak = self;

    auto searchImage = ui::Image::named("btn_search");
    const ui::Size searchSize = searchImage ? searchImage->size() : ui::Size{};
    auto searchButton = std::make_shared<ui::Button>(ui::Rect{0, 0, searchSize.width, searchSize.height});
    searchButton->setImage(searchImage);
    searchButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock()) page->searchButtonAction();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(searchButton));

    recommendBannderView_ = std::make_shared<RecommendBannerView>(ui::Rect{0, 44, view().width(), kBannerHeight});
    recommendBannderView_->setDelegate(ui::WeakRef<RecommendBannerViewDelegate>(self));
    tableView()->setTableHeaderView(recommendBannderView_);
    // The banner is made at y = 44 and gets its real place in this pass. The placeholder below
    // starts at the banner's bottom: 180 after the pass, but 44 + 180 = 224 without it.
    tableView()->layoutIfNeeded();  // the header moves to the table's top

    // Built here; load puts it in the table only when offline.
    noNewView_ = std::make_shared<ui::View>(
        ui::Rect{0, recommendBannderView_->bottom(), view().width(), view().height() - kBannerHeight - 108});
    auto line = std::make_shared<ui::Label>();
    line->setBackgroundColor(ui::Color::lightGray());
    noNewView_->addSubview(line);
    line->pin().left(*noNewView_).right(*noNewView_).top(*noNewView_).height(0.5);

    auto retryImage = ui::Image::named("icon_nointernet_down");
    noNetWorkButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    noNetWorkButton_->setBackgroundImage(retryImage);
    noNetWorkButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock()) page->initRequestData();
    });
    noNewView_->addSubview(noNetWorkButton_);
    noNetWorkButton_->pin().center(*noNewView_);
}

void RecommendViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController(); nav && nav->isNavigationBarHidden())
        nav->setNavigationBarHidden(false, false);
    foundation::NotificationCenter::defaultCenter().post(SETSHOWSTATUSBAR);
}

// Both requests start together, but it is the category reply that ends the pull-down; the banner's
// handler does not touch the refresh control.
void RecommendViewController::beginRefreshFromHeader() {
    requestRecommendData();
    requestHomeCategoryListData(true);
}

// Asks for the rows only. The placeholder stays until a non-empty category list arrives, so after
// a failed retry the button can be tapped again.
void RecommendViewController::initRequestData() {
    UsageEvent::send("RefreshContent", {{"HasNet", "NoNet"}});
    requestHomeCategoryListData(true);
}

void RecommendViewController::requestRecommendData() {
    showProgressHUD();
    auto provider = std::make_shared<GetRecommendVideoProvider>();
    recommendVieoProvider_ = provider;
    provider->requestGetRecommendVideoListHandler(
        completionFor(this, [](const auto& self, const std::optional<std::vector<RecommendEntity>>& list) {
            // A missing or empty list leaves the banner as it is, along with a placeholder that
            // covers it. Only real items take the placeholder away.
            if (!list || list->empty()) return;
            HomeNoNetWorkView::hideNoNetWorkView(*self->recommendBannderView_, true);
            self->reloadRecommendDataWithObjectArray(*list);
        }));
}

void RecommendViewController::requestHomeCategoryListData(bool endRefresh) {
    showProgressHUD();
    auto provider = std::make_shared<GetHomeCategoryListProvider>();
    getHomeCategoryListProvider_ = provider;
    provider->need_video = true;
    provider->requestGetHomeCategoryListHandler(completionFor(
        this,
        [endRefresh](const auto& self, HomeCategoryModel model) {
            self->homeCategoryListDidComplete(std::move(model), endRefresh);
        },
        [endRefresh](const auto& self, const foundation::Error&) {
            if (endRefresh) self->finishRefreshFromHeader();
        }));
}

void RecommendViewController::homeCategoryListDidComplete(foundation::Result<HomeCategoryModel> result,
                                                          bool endRefresh) {
    // These two steps come before the result is looked at, so an error also takes down the
    // progress display and ends the pull-down.
    hideProgressHUD();
    if (endRefresh) finishRefreshFromHeader();
    if (!result.ok()) return defaultFailedSolution(result.error());
    homeCategoryModel_ = std::move(result).value();
    const auto& list = homeCategoryModel_.category_list;
    if (list && !list->empty()) noNewView_->removeFromSuperview();
    reloadData();
}

void RecommendViewController::reloadData() { tableView()->reloadData(); }

void RecommendViewController::reloadRecommendDataWithObjectArray(const std::vector<RecommendEntity>& list) {
    recommendBannderView_->reloadDataWithObjectList(list);
}

// --- Table ---

bool RecommendViewController::isSubscribeRow(std::int64_t row) const {
    // The subscribe row exists only when there are categories. With 3 categories it is row 3 for a
    // user with subscriptions, after rows 0 to 2, and row 0 for one without.
    const auto& list = homeCategoryModel_.category_list;
    const auto n = list ? static_cast<std::int64_t>(list->size()) : 0;
    if (n == 0) return false;
    return homeCategoryModel_.has_subscription ? row == n : row == 0;
}

const HomeCategoryEntity* RecommendViewController::categoryForRow(std::int64_t row) const {
    const auto& list = homeCategoryModel_.category_list;
    if (!list || isSubscribeRow(row)) return nullptr;
    // With the subscribe row first, each category sits one row lower: row 1 shows index 0 and row
    // 3 shows index 2. With it last, row and index are equal.
    const std::int64_t index = homeCategoryModel_.has_subscription ? row : row - 1;
    if (index < 0 || index >= static_cast<std::int64_t>(list->size())) return nullptr;
    // The pointer leads into homeCategoryModel_, so it must not be kept past the next reply, which
    // replaces the model.
    return &(*list)[static_cast<std::size_t>(index)];
}

std::int64_t RecommendViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    const auto& list = homeCategoryModel_.category_list;
    // One row is added for the subscribe row: 3 categories make 4 rows. Without categories the
    // table is empty, with no subscribe row either.
    return list && !list->empty() ? static_cast<std::int64_t>(list->size()) + 1 : 0;
}

ui::TableViewCellPtr RecommendViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    auto self = std::static_pointer_cast<RecommendViewController>(shared_from_this());
    if (isSubscribeRow(indexPath.row)) {
        auto cell = std::dynamic_pointer_cast<SubscribeButtonTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kSubscribeIdentifier));
        // The cast gives null when there is no cell to reuse. Style and delegate are set only on a
        // new cell because they stay the same, while the content is refreshed on each use.
        if (!cell) {
            cell =
                std::make_shared<SubscribeButtonTableViewCell>(ui::TableViewCellStyle::Default, kSubscribeIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->setDelegate(ui::WeakRef<SubscribeButtonTableViewCellDelegate>(self));
        }
        cell->hasLoginOrNot(homeCategoryModel_);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<HomeCategoryTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCategoryIdentifier));
    if (!cell) {
        cell = std::make_shared<HomeCategoryTableViewCell>(ui::TableViewCellStyle::Default, kCategoryIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setDelegate(ui::WeakRef<HomeCategoryTableViewCellDelegate>(self));
        cell->setBackgroundColor(ui::Color::whiteColor());
    }
    if (const auto* category = categoryForRow(indexPath.row)) {
        // Keeps a copy of the category bound last, which is the row the table asked for most
        // recently and not a tapped one.
        homeCategoryEntity_ = *category;
        cell->reloadVideoDataWithEntity(*category);
    }
    return cell;
}

double RecommendViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return isSubscribeRow(indexPath.row) ? kSubscribeRowHeight : kCategoryRowHeight;
}

void RecommendViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A tap on the row itself opens nothing; pages open through the cells' delegate calls.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

// Called through the delegate link set in viewDidLoad. Neither argument is read, so choosing
// another tab scrolls this table as well.
bool RecommendViewController::shouldSelectViewController(ui::TabBarController&, ui::ViewController&) {
    // To the top the table rests at: a refreshing header above the rows stays in view.
    if (auto table = tableView())
        ui::View::animate(0.3, [table] { table->setContentOffset({0, table->minContentOffset().y}); });
    return true;
}

// --- Taps ---

void RecommendViewController::push(const std::shared_ptr<ui::ViewController>& controller) {
    if (auto* nav = navigationController()) nav->pushViewController(controller, true);
}

void RecommendViewController::searchButtonAction() {
    UsageEvent::send("ClickToSearch", {{"Entrance", "HomePage"}});
    push(SearchVideoViewController::createSearchVideoViewWithCategoryid("", kSearchPlaceholder));
}

void RecommendViewController::gotoPlayDetailView(const RecommendEntity& entity) {
    // The one event whose name differs between the two services.
    const services::AnalyticsAttributes attributes =
        entity.is_activity ? services::AnalyticsAttributes{{"Activity", "Activity"}}
                           : services::AnalyticsAttributes{{"VideoDetail", "VideoDetail"}};
    services::PrimaryAnalytics::shared().event("BannerEvent", attributes);
    services::SecondaryAnalytics::shared().trackEvent("WebView", {}, attributes);

    // An activity's web page is built from the whole entity; the unit page gets an empty string
    // for a missing id or name. The bottom bar setting must be in place before the push, which
    // applies it.
    if (entity.is_activity) {
        auto page = WebActivityViewController::createWebActivityViewWithEntity(entity);
        page->setHidesBottomBarWhenPushed(true);
        push(page);
    } else {
        push(UnitDetailViewController::createUnitDetailViewWithCategory_id(entity.unit_id.value_or(""),
                                                                           entity.unit_name.value_or("")));
    }
}

void RecommendViewController::noNetWorkClickRetryAction() {
    UsageEvent::send("RefreshBanner", {{"HasNet", "NoNet"}});
    UsageEvent::send("RefreshHomePage", {{"Object", "Banner"}});
    requestRecommendData();
}

void RecommendViewController::toLoginViewOrToSubscribeView() {
    if (UserSession::islogin()) {
        UsageEvent::send("SubscribeUnlogin");
        ZRPages::installed().presentSignIn(*this);
        return;
    }
    UsageEvent::send("Subscribe",
                     {{"HasSubscribe", homeCategoryModel_.has_subscription ? "HasSubscribe" : "NoSubscribe"}});
    push(SubscriptionVideoViewController::createSubscriptionVideoView());
}

void RecommendViewController::gotoMoreVideoWithVideo_id(const std::string& rowId, const std::string& categoryName) {
    auto list = MoreVideosViewController::moreVideosViewController();
    // The row id must be set before the push, because the list asks for its first page when its
    // view loads.
    list->setRaster_id(rowId);
    list->setTitle(categoryName);
    list->setHidesBottomBarWhenPushed(true);
    push(list);
}

void RecommendViewController::gotoVideoDetaViewWithIndex(std::int64_t index,
                                                         const std::vector<VideoListModel>& listArray) {
    // The range is checked before the event is sent, so an index outside the list is not reported
    // as a choice.
    if (index < 0 || static_cast<std::size_t>(index) >= listArray.size()) return;
    UsageEvent::send("ChooseVideo", {{"CurrentView", "HomePageView"}});
    const auto& video = listArray[static_cast<std::size_t>(index)];
    push(UnitDetailViewController::createUnitDetailViewWithCategory_id(video.unit_id.value_or(""),
                                                                       video.unit_name.value_or("")));
}

void RecommendViewController::gotoPlayWebView(const VideoEntity& entity) { WebPlayerLaunch::present(*this, entity); }
