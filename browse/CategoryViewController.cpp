/*
 * Shows categories as collapsible table sections with their units as rows, under a bar that leads
 * to the search screen. A request fills categoryArray_, from which one header view per category is
 * built; the table callbacks then read both arrays by section index. Whether a section is open is
 * kept in its header view, so a tap flips the flag there and the controller reloads that section.
 * Selecting a row pushes the unit's list.
 */
#include "browse/CategoryViewController.h"

#include <charconv>
#include <cstdint>

#include "browse/CategoryHeaderView.h"
#include "browse/CategoryTableViewCell.h"
#include "browse/ClassifyViewController.h"
#include "browse/SearchVideoViewController.h"
#include "browse/SubjectBarColor.h"
#include "browse/UnitListViewController.h"
#include "core/providers/GetCategoryProvider.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/ZRNoNetWorkView.h"

namespace {

constexpr const char* kDefaultSearchName = "搜索维洛拉初中化学";

// Returns a reference, so a category without a unit list needs an empty vector that outlives the
// call; the static one serves them all. The result for a real list is valid as long as the
// category itself.
const std::vector<UnitModel>& unitsOf(const ZRCategoryEntity& category) {
    static const std::vector<UnitModel> none;
    return category.unit_list ? *category.unit_list : none;
}

}  // namespace

CategoryViewController::CategoryViewController() = default;
CategoryViewController::~CategoryViewController() = default;

std::shared_ptr<CategoryViewController> CategoryViewController::createCategoryViewWithCategoryId(
    const std::string& categoryId, const std::string& categoryLevel) {
    auto controller = std::make_shared<CategoryViewController>();
    controller->category_id_ = categoryId;
    controller->category_level_ = categoryLevel;
    return controller;
}

std::shared_ptr<CategoryViewController> CategoryViewController::createCategoryViewWithCategoryEntity(
    const ZRCategoryEntity& entity, const std::string& Category_level) {
    auto controller = std::make_shared<CategoryViewController>();
    controller->category_id_ = entity.category_id.value_or("");
    controller->category_level_ = Category_level;
    // Kept apart from the title because setTitle() gets an empty string for a missing name;
    // makeSearchBar() uses the flag to choose between the title and the default placeholder.
    controller->hasTitle_ = entity.category_name.has_value();
    controller->setTitle(entity.category_name.value_or(""));
    controller->subject_color_ = entity.category_color;
    return controller;
}

void CategoryViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    categoryArray_.clear();
    headViewArray_.clear();
    // Created before the network check because both paths may need it: it is shown at once when
    // offline, or later when the first request fails.
    noNetWorkView_ = std::make_shared<ZRNoNetWorkView>(view().bounds());
    noNetWorkView_->setDeleage(ui::WeakRef<ZRNoNetWorkViewDeleage>(ui::weakSelf(this)));
    if (isNoNetWork()) {
        noNetWorkView_->showNoNetworkTo(view());
    } else {
        requestCategoryData();
    }
    tableView()->setBackgroundColor(ui::Color::whiteColor());
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    makeSearchBar();
}

void CategoryViewController::makeSearchBar() {
    categorySearchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, view().width(), 44});
    categorySearchBar_->setBackgroundImage(
        imageWithColor_SearchBar(ui::Color::rgb255(246, 246, 246), *categorySearchBar_));
    categorySearchBar_->setDelegate(ui::WeakRef<ui::SearchBarDelegate>(ui::weakSelf(this)));
    categorySearchBar_->textField().setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    categorySearchBar_->setBarTintColor(ui::Color::rgb255(238, 238, 238));
    categorySearchBar_->setBackgroundColor(ui::Color::rgb255(181, 181, 181));
    categorySearchBar_->setPlaceholder(hasTitle_ ? "搜索" + title() : std::string(kDefaultSearchName));
    tableView()->setTableHeaderView(categorySearchBar_);
}

void CategoryViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        // The navigation bar is shared by the screens on the stack, so the colour is applied on
        // each appearance; a category without a colour gets white.
        SubjectBarColor::apply(nav->navigationBar(), subject_color_ ? SubjectBarColor::colorOfText(*subject_color_)
                                                                    : ui::Color::whiteColor());
        nav->setNavigationBarHidden(false, true);
        // The button belongs to the root screen of the stack alone. This method runs again on each
        // return to the screen, so an existing button is left in place.
        if (!navigationItem().rightBarButtonItem() && !nav->viewControllers().empty() &&
            nav->viewControllers().front().get() == this) {
            // The controller's navigation item holds the button and its handler; a strong capture
            // would make a cycle that keeps the controller alive.
            auto weak = ui::weakSelf(this);
            navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
                kAllCategoriesTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                    if (auto self = weak.lock()) self->showAllCategories();
                }));
        }
    }
    if (auto* tabs = tabBarController()) tabs->tabBar().setHidden(false);
}

void CategoryViewController::showAllCategories() {
    std::int64_t level = 1;
    const auto* end = category_level_.data() + category_level_.size();
    // The whole text must be a number of at least 1, otherwise level 1 is used. "2" gives 2; "2a"
    // stops before the end and gives 1; "0" fails the second test. Empty or overflowing text
    // leaves level untouched, at its initial 1.
    if (std::from_chars(category_level_.data(), end, level).ptr != end || level < 1) level = 1;
    auto list = ClassifyViewController::classifyViewControllerWithCategoryId(category_id_, level);
    list->setTitle(kAllCategoriesTitle);
    if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

void CategoryViewController::showNoNetWorkViewUnlessShown() {
    // The superview check keeps repeated failures from showing the view again while it is already
    // up.
    if (noNetWorkView_ && !noNetWorkView_->superview()) noNetWorkView_->showNoNetworkTo(view());
}

void CategoryViewController::requestCategoryData() {
    showProgressHUD();
    auto provider = std::make_shared<GetCategoryProvider>();
    // The member holds the provider after this function returns; a later request replaces it.
    getCategoryProvider_ = provider;
    provider->category_id = category_id_;
    provider->category_level = category_level_;
    provider->requestGetCategoryListHandler(completionFor(
        this,
        [](const auto& self, std::optional<std::vector<ZRCategoryEntity>> list) {
            // An empty list is not reported: the table stays as it was (at first empty under its search bar).
            if (!list || list->empty()) return;
            ZRNoNetWorkView::hideNoNetWorkView(self->view(), true);
            // The order matters: the headers are built from categoryArray_, and the reload then
            // asks for counts and headers from both arrays.
            self->categoryArray_ = std::move(*list);
            self->layoutTableHeaderView();
            self->tableView()->reloadData();
        },
        [](const auto& self, const foundation::Error&) {
            // Until a first list arrives a failure offers the retry.
            if (self->categoryArray_.empty()) self->showNoNetWorkViewUnlessShown();
        }));
}

// Rebuilds headViewArray_ so that entry i belongs to categoryArray_[i]. The new headers start
// closed, so a fresh list collapses whatever was open.
void CategoryViewController::layoutTableHeaderView() {
    headViewArray_.clear();
    headViewArray_.reserve(categoryArray_.size());
    const auto delegate = ui::WeakRef<CategoryHeaderViewDelegate>(ui::weakSelf(this));
    for (std::size_t i = 0; i < categoryArray_.size(); ++i) {
        auto header = std::make_shared<CategoryHeaderView>(ui::Rect{0, 0, view().width(), kHeaderHeight});
        header->delegate = delegate;
        header->titleLabel()->setText(categoryArray_[i].category_name.value_or(""));
        header->isDisplay = false;
        header->section = static_cast<std::int64_t>(i);
        headViewArray_.push_back(std::move(header));
    }
}

// Gives null for a section outside the headers, which lets callers use it as their range check.
// The pointer is borrowed and goes stale when layoutTableHeaderView() rebuilds the array.
CategoryHeaderView* CategoryViewController::header(std::int64_t section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= headViewArray_.size()) return nullptr;
    return headViewArray_[static_cast<std::size_t>(section)].get();
}

// Also checks categoryArray_, because callers index that array as soon as this returns true.
bool CategoryViewController::isOpen(std::int64_t section) const {
    auto* h = header(section);
    return h && h->isDisplay && static_cast<std::size_t>(section) < categoryArray_.size();
}

// Called from a header's tapAction() after its flag has flipped, so the reload gets the new row
// count from numberOfRowsInSection(). The other sections are left alone.
void CategoryViewController::reloadTableViewDataWithSection(std::int64_t section) {
    if (!header(section) || static_cast<std::size_t>(section) >= categoryArray_.size()) return;
    tableView()->reloadSections({section}, ui::TableViewRowAnimation::Automatic);
}

bool CategoryViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    auto search = SearchVideoViewController::createSearchVideoViewWithCategoryid(
        category_id_, title().empty() ? std::string(kDefaultSearchName) : "搜索" + title());
    if (auto* nav = navigationController()) nav->pushViewController(search, true);
    // Refusing to edit makes the bar act as a button: the typing happens on the pushed search
    // screen, which gets the same category id.
    return false;
}

std::int64_t CategoryViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(categoryArray_.size());
}

std::int64_t CategoryViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    // Collapsing works through this zero: the units stay in categoryArray_, and opening the
    // section again needs no request.
    if (!isOpen(section)) return 0;
    return static_cast<std::int64_t>(unitsOf(categoryArray_[static_cast<std::size_t>(section)]).size());
}

ui::TableViewCellPtr CategoryViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<CategoryTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    // The cast yields null when there is no cell to reuse or it has another type; a new one is
    // made in both cases.
    if (!cell) cell = std::make_shared<CategoryTableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < categoryArray_.size()) {
        cell->reloadDatasWithArray(unitsOf(categoryArray_[static_cast<std::size_t>(indexPath.section)]), indexPath.row);
    }
    return cell;
}

double CategoryViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return isOpen(indexPath.section) ? kRowHeight : 0;
}

double CategoryViewController::heightForHeaderInSection(ui::TableView&, std::int64_t) { return kHeaderHeight; }

double CategoryViewController::heightForFooterInSection(ui::TableView&, std::int64_t) { return kFooterHeight; }

// Hands out the stored view instead of a new one, since it carries the open flag and the arrow's
// rotation, which must survive a section reload.
ui::ViewPtr CategoryViewController::viewForHeaderInSection(ui::TableView&, std::int64_t section) {
    if (!header(section)) return nullptr;
    return headViewArray_[static_cast<std::size_t>(section)];
}

void CategoryViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= categoryArray_.size()) return;
    const auto& category = categoryArray_[static_cast<std::size_t>(indexPath.section)];
    const auto& units = unitsOf(category);
    // The row is checked against the unit list as well as the section against the categories, so a
    // category without units ends here. The unit's list also receives the category's colour.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= units.size()) return;
    auto list = UnitListViewController::createUnitListViewWithUnitModel(units[static_cast<std::size_t>(indexPath.row)],
                                                                        category.category_color);
    if (auto* nav = navigationController()) nav->pushViewController(list, true);
}
