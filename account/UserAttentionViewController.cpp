/*
 * Loads the followed units into userAttentionArray_, from which the table callbacks count, draw
 * and open rows. Loading, appearing and the retry of the no-network placeholder all go through
 * requestAttentionData, whose reply replaces the list, removes the placeholder, reloads the table
 * and updates the empty text. getUsrCategoryFavoritesProvider_ marks the current request, so
 * requests may overlap.
 */
#include "account/UserAttentionViewController.h"

#include "account/EmptyListText.h"
#include "account/UserAttentionTableViewCell.h"
#include "browse/UnitDetailViewController.h"
#include "core/providers/GetUserCategoryFavoritesProvider.h"
#include "platform/foundation/Result.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/VideoListSource.h"
#include "shell/ScreenCompletion.h"
#include "shell/ZRNoNetWorkView.h"

std::shared_ptr<UserAttentionViewController> UserAttentionViewController::createUserAttentionView() {
    return std::make_shared<UserAttentionViewController>();
}

UserAttentionViewController::UserAttentionViewController() = default;
UserAttentionViewController::~UserAttentionViewController() = default;

void UserAttentionViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("我关注的课程");
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView()->setRowHeight(UserAttentionTableViewCell::kRowHeight);
    // The first appearance sends a second request straight after this one; the provider stored
    // last decides which reply counts.
    requestAttentionData();
}

void UserAttentionViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    // A new placeholder is made at each appearance, sized to the view as it is now. It refers back
    // to the screen weakly, so the two don't keep each other alive.
    noNetWorkView_ = std::make_shared<ZRNoNetWorkView>(view().bounds());
    noNetWorkView_->setDeleage(
        ui::WeakRef<ZRNoNetWorkViewDeleage>(std::static_pointer_cast<UserAttentionViewController>(shared_from_this())));
    // Without network no request starts here, and the rows already loaded stay in the array under
    // the placeholder.
    if (isNoNetWork()) {
        // The new placeholder replaces the one an earlier appearance left, whose retry it would cover.
        ZRNoNetWorkView::hideNoNetWorkView(view(), false);
        noNetWorkView_->showNoNetworkTo(view());
        return;
    }
    requestAttentionData();
}

void UserAttentionViewController::requestAttentionData() {
    showProgressHUD();
    auto provider = std::make_shared<GetUserCategoryFavoritesProvider>();
    // Stored before the request starts, because latestOf is given this member to tell the current
    // request from an overtaken one.
    getUsrCategoryFavoritesProvider_ = provider;
    // A reply overtaken by a later request changes nothing.
    provider->requestGetUserCategoryFavoritesHandler(
        completionFor(screencompletion::latestOf(this, &UserAttentionViewController::getUsrCategoryFavoritesProvider_),
                      [](const auto& self, std::optional<std::vector<UnitModel>> list) {
                          // A reply without a list counts as an empty one: the old rows go and the
                          // empty text is shown.
                          self->userAttentionArray_ = std::move(list).value_or(std::vector<UnitModel>{});
                          ZRNoNetWorkView::hideNoNetWorkView(self->view(), true);
                          self->tableView()->reloadData();
                          // Runs after the array is replaced, so the empty text matches the rows
                          // just reloaded.
                          self->noDataActionWithArray(self->userAttentionArray_);
                      }));
}

void UserAttentionViewController::noDataActionWithArray(const std::vector<UnitModel>& list) {
    // Called for empty and filled lists alike, with the flag telling which, so the text can follow
    // the list both ways.
    EmptyListText::update(view(), list.empty(), kEmptyText);
}

// The placeholder is not taken down here; the reply does that.
void UserAttentionViewController::noNetWorkClickRetryAction() { requestAttentionData(); }

std::int64_t UserAttentionViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return video_list_source::rowCount(userAttentionArray_);
}

ui::TableViewCellPtr UserAttentionViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    return video_list_source::cellFor<UserAttentionTableViewCell>(
        tableView, userAttentionArray_, indexPath, [] { return std::make_shared<UserAttentionTableViewCell>(); },
        [](UserAttentionTableViewCell& cell, const auto& course) {
            cell.reloadUserAttentionCellDataWithVideoModel(course);
        });
}

void UserAttentionViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const auto* course = video_list_source::tapped(tableView, userAttentionArray_, indexPath);
    // No course for this tap means nothing to open.
    if (!course) return;
    // A unit without an id still opens the page, with an empty id.
    auto page = UnitDetailViewController::createUnitDetailViewWithCategory_id(course->unit_id.value_or(""), "");
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
}
