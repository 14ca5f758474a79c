#include "browse/RecommendViewController.h"

#include "core/providers/GetHomeCategoryListProvider.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "shell/TutorialViewController.h"
#include "shell/ZRKeys.h"

namespace {
constexpr char kCategoryIdentifier[] = "CategoryIdentifier";
}

RecommendViewController::RecommendViewController() = default;
RecommendViewController::~RecommendViewController() = default;

std::shared_ptr<RecommendViewController> RecommendViewController::recommendViewController() {
    auto controller = std::make_shared<RecommendViewController>();
    controller->setHasHeaderRefresh(true);
    return controller;
}

void RecommendViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    if (auto* tabs = tabBarController()) {
        auto self = std::static_pointer_cast<RecommendViewController>(shared_from_this());
        tabs->setDelegate(ui::WeakRef<ui::TabBarControllerDelegate>(self));
    }
    homeCategoryModel_ = HomeCategoryModel{};
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    auto& defaults = foundation::UserDefaults::standard();
    if (defaults.boolForKey(IsFirstLaunchKey)) {
        defaults.setBool(IsFirstLaunchKey, false);
        defaults.synchronize();
        if (auto* nav = navigationController())
            nav->pushViewController(std::make_shared<TutorialViewController>(), false);
    }

    if (!isNoNetWork()) requestHomeCategoryListData(true);

    refreshObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        RefreshRecommendViewKey, [this](const foundation::Notification&) { requestHomeCategoryListData(true); });
}

void RecommendViewController::viewWillAppear(bool animated) {
    foundation::NotificationCenter::defaultCenter().post(SETSHOWSTATUSBAR);
    ZRBaseTableViewController::viewWillAppear(animated);
}

void RecommendViewController::beginRefreshFromHeader() { requestHomeCategoryListData(true); }

void RecommendViewController::requestHomeCategoryListData(bool endRefresh) {
    showProgressHUD();
    auto provider = std::make_shared<GetHomeCategoryListProvider>();
    getHomeCategoryListProvider_ = provider;
    provider->need_video = true;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    provider->requestGetHomeCategoryListHandler(
        [weak, endRefresh](std::optional<HomeCategoryModel> result, foundation::OptionalError error) {
            auto self = std::static_pointer_cast<RecommendViewController>(weak.lock());
            if (!self) return;
            self->hideProgressHUD();
            if (endRefresh) self->finishRefreshFromHeader();
            if (error) return self->defaultFailedSolution(*error);
            if (result) self->homeCategoryModel_ = std::move(*result);
            self->tableView()->reloadData();
        });
}

bool RecommendViewController::shouldSelectViewController(ui::TabBarController&, ui::ViewController&) {
    if (auto table = tableView()) ui::View::animate(0.3, [table] { table->setContentOffset({0, 0}); });
    return true;
}

std::int64_t RecommendViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    const auto& list = homeCategoryModel_.category_list;
    return list ? static_cast<std::int64_t>(list->size()) : 0;
}

ui::TableViewCellPtr RecommendViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCategoryIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCategoryIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::whiteColor());
    const auto& entity = (*homeCategoryModel_.category_list)[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel().setText(entity.category_name.value_or(""));
    return cell;
}

void RecommendViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}
