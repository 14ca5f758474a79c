/*
 * Fetches one level of categories and lists them as rows, each leading to a CategoryViewController
 * for its category. viewDidLoad builds the search bar, then either puts up the no-network view or
 * calls requestCategoryData, which a retry from that view calls too. A non-empty reply fills
 * categoryEntityList_, the one list the row methods read, and reloads the table. level_ starts as
 * the opener's number, goes out with the request, and is set anew from the stack's depth whenever
 * the screen has appeared.
 */
#include "browse/ClassifyViewController.h"

#include <cstdint>
#include <limits>

#include "browse/CategoryViewController.h"
#include "browse/SearchVideoViewController.h"
#include "browse/WebPlayerLaunch.h"
#include "core/providers/GetCategoryProvider.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/Result.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRNoNetWorkView.h"

namespace {

// A category row: the colour stripe along its left edge.
class CategoryRowCell : public ui::TableViewCell {
public:
    // The stripe is 59 points high in a row of 60, so it stops one point short of the row's
    // bottom. Both views are kept as members because cellForRowAtIndexPath recolours them when the
    // cell is reused.
    CategoryRowCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, ClassifyViewController::kReuseIdentifier) {
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        stripe = std::make_shared<ui::View>(
            ui::Rect{0, 0, ClassifyViewController::kStripeWidth, ClassifyViewController::kStripeHeight});
        contentView().addSubview(stripe);
        selectedBackground = std::make_shared<ui::View>();
        setSelectedBackgroundView(selectedBackground);
    }
    std::shared_ptr<ui::View> stripe;
    std::shared_ptr<ui::View> selectedBackground;
};

// An absent colour does not count as white, and the match must be exact.
bool isWhite(const std::optional<ui::Color>& color) { return color && *color == ui::Color::whiteColor(); }

}  // namespace

ClassifyViewController::ClassifyViewController() = default;
ClassifyViewController::~ClassifyViewController() = default;

// Id and level must be in place before the view loads, because viewDidLoad already sends them with
// its event and its request.
std::shared_ptr<ClassifyViewController> ClassifyViewController::classifyViewControllerWithCategoryId(
    const std::optional<std::string>& categoryId, std::int64_t CategoryLevel) {
    auto controller = std::make_shared<ClassifyViewController>();
    controller->categoryId_ = categoryId.value_or("");
    controller->level_ = CategoryLevel;
    return controller;
}

ui::Color ClassifyViewController::categoryColor(const ZRCategoryEntity& entity) {
    return ui::Color::hex(Expand::HexFromString(entity.category_color));
}

void ClassifyViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("Classification", {{"categoryId", categoryId_}});
    tableView()->setBackgroundColor(ui::Color::whiteColor());
    tableView()->setRowHeight(kRowHeight);
    makeSearchBar();

    categoryEntityList_.clear();
    netWorkView_ = std::make_shared<ZRNoNetWorkView>(view().bounds());
    // shared_from_this needs a shared_ptr that owns the screen, so this cannot move into the
    // constructor. The delegate is set before the view is shown, so that a retry finds it.
    netWorkView_->setDeleage(
        ui::WeakRef<ZRNoNetWorkViewDeleage>(std::static_pointer_cast<ClassifyViewController>(shared_from_this())));
    if (isNoNetWork()) {
        netWorkView_->showNoNetworkTo(view());
    } else {
        requestCategoryData();
    }
}

void ClassifyViewController::makeSearchBar() {
    cSearchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, view().width(), 44});
    cSearchBar_->setBackgroundImage(imageWithColor_SearchBar(ui::Color::rgb255(246, 246, 246), *cSearchBar_));
    cSearchBar_->setDelegate(
        ui::WeakRef<ui::SearchBarDelegate>(std::static_pointer_cast<ClassifyViewController>(shared_from_this())));
    cSearchBar_->textField().setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    cSearchBar_->setBarTintColor(ui::Color::rgb255(238, 238, 238));
    cSearchBar_->setBackgroundColor(ui::Color::rgb255(181, 181, 181));
    // The title is read here once. A title set later still reaches the text given to the search
    // screen, but not this placeholder.
    cSearchBar_->setPlaceholder(title().empty() ? std::string("搜索维洛拉初中化学") : "搜索" + title());
    tableView()->setTableHeaderView(cSearchBar_);
}

void ClassifyViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        auto& bar = nav->navigationBar();
        // The screens of a stack share one bar, so the colours are set on each appearance. A white
        // bar gets grey buttons and the label title colour, since white ones would not show on it;
        // any other colour gets white for both.
        bar.setBarTintColor(currentSubjectColor_.value_or(ui::Color::whiteColor()));
        const bool white = isWhite(bar.barTintColor());
        bar.setTintColor(white ? ui::Color::rgb255(146, 146, 146) : ui::Color::whiteColor());
        // Only the colour of the copied attributes is changed before they are set again, so the
        // bar's other title attributes stay.
        auto attributes = bar.titleTextAttributes();
        attributes.color = white ? VelloraColor::LabelTitleColor() : ui::Color::whiteColor();
        bar.setTitleTextAttributes(attributes);
        nav->setNavigationBarHidden(false, true);
    }
    if (auto* tabs = tabBarController()) tabs->tabBar().setHidden(false);
}

void ClassifyViewController::viewDidAppear(bool animated) {
    ZRBaseTableViewController::viewDidAppear(animated);
    // The level is counted from the stack: as its only screen, 1 + 2 = 3. didSelectRowAtIndexPath
    // raises level_ when it opens a category, and this brings it back on return, so a second tap
    // hands on 4 again and not 5.
    if (auto* nav = navigationController()) level_ = static_cast<std::int64_t>(nav->viewControllers().size()) + 2;
}

bool ClassifyViewController::isFirstOfItsStack() {
    auto* nav = navigationController();
    return nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this;
}

void ClassifyViewController::requestCategoryData() {
    showProgressHUD();
    // The local pointer keeps the provider alive through the call, even if a handler answers at
    // once and resets the member. After that categoryProvider_ holds it until the reply or the
    // failure.
    auto provider = std::make_shared<GetCategoryProvider>();
    categoryProvider_ = provider;
    provider->category_id = categoryId_;
    provider->category_level = std::to_string(level_);
    provider->requestGetCategoryListHandler(completionFor(
        this,
        [](const auto& self, std::optional<std::vector<ZRCategoryEntity>> list) {
            // A missing or empty list ends here, and a failure only drops the provider: in both
            // cases the rows and a no-network view on show stay as they were.
            self->categoryProvider_.reset();
            if (!list || list->empty()) return;
            ZRNoNetWorkView::hideNoNetWorkView(self->view(), true);
            // A retry answers with the whole level again: the reply takes the place of the rows.
            self->categoryEntityList_ = std::move(*list);
            self->tableView()->reloadData();
        },
        [](const auto& self, const foundation::Error&) { self->categoryProvider_.reset(); }));
}

void ClassifyViewController::noNetWorkClickRetryAction() { requestCategoryData(); }

bool ClassifyViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    // The event carries level_ as it is at the tap, which after viewDidAppear is the number
    // counted from the stack, not the opener's.
    UsageEvent::send("ClickToSearch", {{"Entrance", "ClassfyView"}, {"ClassLevel", std::to_string(level_)}});
    auto search = SearchVideoViewController::createSearchVideoViewWithCategoryid(
        categoryId_, title().empty() ? std::string("搜索维洛拉") : "搜索" + title());
    if (auto* nav = navigationController()) nav->pushViewController(search, true);
    return false;
}

void ClassifyViewController::gotoPlayWebView(const VideoEntity& entity) { WebPlayerLaunch::present(*this, entity); }

std::int64_t ClassifyViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(categoryEntityList_.size());
}

ui::TableViewCellPtr ClassifyViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<CategoryRowCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<CategoryRowCell>();
    // A negative row becomes a huge unsigned number, so this one comparison catches it too. Such a
    // row gets its cell without any filling.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= categoryEntityList_.size()) return cell;
    const auto& entity = categoryEntityList_[row];
    const ui::Color color = categoryColor(entity);
    cell->textLabel().setText(entity.category_name.value_or(""));
    // The colour is set in both cases because a reused cell keeps its last one. Only the first
    // screen of a stack shows the category's colour; deeper down the stripe is clear.
    cell->stripe->setBackgroundColor(isFirstOfItsStack() ? color : ui::Color::clear());
    // The screen's subject colour goes before the category's own, which serves only when none was
    // set.
    cell->selectedBackground->setBackgroundColor(currentSubjectColor_.value_or(color));
    return cell;
}

void ClassifyViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Deselecting comes before the range check, so the highlight goes away even when no screen is
    // opened.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= categoryEntityList_.size()) return;
    // A level given by the opener may be any number: it stops at the largest one.
    if (level_ < std::numeric_limits<std::int64_t>::max()) ++level_;
    // The new screen gets the raised level as text, "4" when this one stood at 3, and takes its
    // colour from the category's record; currentSubjectColor_ is not handed on.
    auto tree =
        CategoryViewController::createCategoryViewWithCategoryEntity(categoryEntityList_[row], std::to_string(level_));
    if (auto* nav = navigationController()) nav->pushViewController(tree, true);
}
