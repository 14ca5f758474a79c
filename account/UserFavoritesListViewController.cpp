/*
 * Lists the user's favourite videos and removes them singly or several at a time. Each appearance
 * that is not stopped by the no-network state asks for the list again, and the reply replaces
 * favoritesArray_, whose indexes must match the table's rows and the cells in keptRows(). Both
 * ways of deleting put ids into video_id_list_, start the request and then take the rows out at
 * once, without waiting for the reply. The table itself holds the ticks of edit mode, and the
 * delete button's look is worked out from them after each change.
 */
#include "account/UserFavoritesListViewController.h"

#include <algorithm>

#include "account/EmptyListText.h"
#include "shell/VideoTableViewCell.h"
#include "core/providers/DeleteCollectVideoProvider.h"
#include "core/providers/GetFavoritesListProvider.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/Result.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/Block.h"
#include "shell/ScreenCompletion.h"
#include "shell/SelectionToolbar.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"
#include "shell/ZRNoNetWorkView.h"

std::shared_ptr<UserFavoritesListViewController>
UserFavoritesListViewController::createUserFavoritesListViewController() {
    return std::make_shared<UserFavoritesListViewController>();
}

UserFavoritesListViewController::UserFavoritesListViewController() = default;
UserFavoritesListViewController::~UserFavoritesListViewController() = default;

void UserFavoritesListViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("MyFavorites");
    video_id_list_.clear();
    keptRows().clear();
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    setTitle("我的收藏");

    // The buttons and the observer capture the page weakly; the page owns the buttons, so a strong
    // capture would keep it alive through its own members.
    auto weak = ui::weakSelf(this);
    editButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 27});
    editButton_->titleLabel().setFont(ui::Font::systemFont(17));
    editButton_->setTitleColor(ui::Color::rgb255(247, 201, 16));
    editButton_->setTitle("编辑");
    // The second title belongs to the selected state, so setSelected alone swaps the two, and that
    // state doubles as the edit switch in editButtonAction.
    editButton_->setTitle("取消", ui::ControlState::Selected);
    // Hidden until noDataActionWithArray sees a list with at least one video, as there is nothing
    // to edit before that.
    editButton_->setHidden(true);
    editButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->editButtonAction();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(editButton_));

    multipleChoiceBtn_ = SelectionToolbar::outlineButton("全选", ui::Color::whiteColor());
    multipleChoiceBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->multipleChoiceAction();
    });

    delBtn_ = SelectionToolbar::actionButton("删除");
    delBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->delAction();
    });
    setToolbarItems({ui::BarButtonItem::withCustomView(multipleChoiceBtn_), ui::BarButtonItem::flexibleSpace(),
                     ui::BarButtonItem::withCustomView(delBtn_)});
    setToolbarHidden(true);

    // Coming back to the foreground ends edit mode, which drops the ticks made before the app was
    // left.
    foregroundObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        AppWillEnterForegroundKey, [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) self->originateAction();
        });
}

void UserFavoritesListViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    // With the no-network state showing, the request is left to noNetWorkClickRetryAction.
    if (showsNoNetWork()) return;
    requestData();
}

void UserFavoritesListViewController::viewWillDisappear(bool animated) {
    ZRBaseTableViewController::viewWillDisappear(animated);
    // The toolbar belongs to edit mode on this screen only.
    if (isEditMode()) setToolbarHidden(true);
}

void UserFavoritesListViewController::setToolbarHidden(bool hidden) {
    // Does nothing while the page is in no navigation controller, which owns the toolbar.
    if (auto* nav = navigationController()) nav->setToolbarHidden(hidden, true);
}

void UserFavoritesListViewController::requestData() {
    showProgressHUD();
    auto provider = std::make_shared<GetFavoritesListProvider>();
    // Set before the request starts, because latestOf uses this member to tell whether a reply
    // belongs to the newest request.
    favoritesProvider_ = provider;
    // A reply overtaken by a later request changes nothing.
    provider->requestGetFavoritesListHandler(
        completionFor(screencompletion::latestOf(this, &UserFavoritesListViewController::favoritesProvider_),
                      [](const auto& self, std::optional<std::vector<VideoEntity>> list) {
                          // A reply without a list is treated as an empty one, so the page shows
                          // its empty text.
                          self->favoritesArray_ = std::move(list).value_or(std::vector<VideoEntity>{});
                          ZRNoNetWorkView::hideNoNetWorkView(self->view(), true);
                          // Kept cells are looked up by row number, so they must go before the
                          // reload; otherwise a row of the new list could find the cell of an old
                          // one.
                          self->keptRows().clear();
                          self->tableView()->reloadData();
                          self->noDataActionWithArray(self->favoritesArray_);
                      }));
}

// An empty list also ends edit mode and takes the edit button and toolbar away, since nothing is
// left to tick. A list with videos just reveals the button and leaves a running edit mode alone.
void UserFavoritesListViewController::noDataActionWithArray(const std::vector<VideoEntity>& list) {
    EmptyListText::update(view(), list.empty(), kEmptyText);
    if (!list.empty()) {
        editButton_->setHidden(false);
        return;
    }
    editButton_->setSelected(false);
    editButton_->setHidden(true);
    tableView()->setEditing(false, true);
    setToolbarHidden(true);
}

void UserFavoritesListViewController::noNetWorkClickRetryAction() { requestData(); }

// --- Rows ---

void UserFavoritesListViewController::setUpRow(VideoTableViewCell& cell) {
    // Gives the row a white ground while it is selected, so a ticked row looks no different behind
    // its content.
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(ui::Color::whiteColor());
    cell.setSelectedBackgroundView(selected);
}

// Sets the badge and line colours again after a highlight or a selection, which can change the
// backgrounds of a cell's subviews. A row with no kept cell, no badge or no video behind it is
// skipped.
void UserFavoritesListViewController::repaintBadge(std::size_t row) {
    auto cell = keptRows().keptCell(row);
    if (!cell || !cell->subjectLabel() || row >= favoritesArray_.size()) return;
    cell->subjectLabel()->setBackgroundColor(ui::Color::hex(Expand::HexFromString(favoritesArray_[row].subject_color)));
    cell->lineLabel()->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
}

void UserFavoritesListViewController::didHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    repaintBadge(static_cast<std::size_t>(indexPath.row));
}

void UserFavoritesListViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= favoritesArray_.size()) return;
    // In edit mode a tap is a tick: the row stays selected and no video opens. Outside it the
    // selection is cleared at once and the video page opens.
    if (tableView.isEditing()) {
        repaintBadge(row);
        updateDeleteColour();
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
    KeptVideoRows::openVideoPage(*this, favoritesArray_[row], "FavoritesListView");
}

void UserFavoritesListViewController::didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&) {
    // Unticking the last row has to turn the delete button back, so the colour is worked out again
    // here as well.
    if (tableView.isEditing()) updateDeleteColour();
}

// --- Edit mode ---

void UserFavoritesListViewController::updateDeleteColour() {
    // Reads the ticks from the table instead of counting them, so it has to be called after the
    // selection has changed.
    SelectionToolbar::showTicked(*delBtn_, !tableView()->indexPathsForSelectedRows().empty());
}

void UserFavoritesListViewController::editButtonAction() {
    auto& table = *tableView();
    // The button is flipped first, and its new state then says whether edit mode is being entered
    // or left.
    editButton_->setSelected(!editButton_->isSelected());
    if (editButton_->isSelected()) {
        // Multiple selection is allowed before editing starts, so that the table comes up with
        // ticks rather than single delete controls.
        table.setAllowsMultipleSelectionDuringEditing(true);
        // Edit mode starts with nothing ticked, so the select-all button must not still offer to
        // clear a selection from last time.
        multipleChoiceBtn_->setSelected(false);
        multipleChoiceBtn_->setTitle("全选");
        // A row swiped open for deletion is closed first, without animation, so that edit mode
        // starts from a table at rest.
        if (table.swipedRow()) table.setEditing(false, false);
        table.setEditing(true, true);
        setToolbarHidden(false);
    } else {
        UsageEvent::send("EditMyFavorites", {{"Cancel", "Cancel"}});
        table.setAllowsMultipleSelectionDuringEditing(false);
        table.setEditing(false, true);
        setToolbarHidden(true);
    }
    updateDeleteColour();
}

void UserFavoritesListViewController::multipleChoiceAction() {
    UsageEvent::send("EditMyFavorites", {{"AllSelect", "AllSelect"}});
    auto& table = *tableView();
    // The button's own state decides, not the number of ticks. After three of three rows are
    // ticked by hand it still says "全选", and pressing it selects them all again and then offers to
    // clear them.
    if (multipleChoiceBtn_->isSelected()) {
        for (const auto& path : table.indexPathsForSelectedRows()) table.deselectRowAtIndexPath(path, true);
        multipleChoiceBtn_->setSelected(false);
        multipleChoiceBtn_->setTitle("全选");
    } else {
        for (std::size_t row = 0; row < favoritesArray_.size(); ++row) {
            table.selectRowAtIndexPath(ui::IndexPath::forRow(static_cast<std::int64_t>(row), 0), false,
                                       ui::TableViewScrollPosition::None);
            // Rows selected from code get the same repaint that didSelectRowAtIndexPath gives a
            // tapped one.
            repaintBadge(row);
        }
        multipleChoiceBtn_->setSelected(true);
        multipleChoiceBtn_->setTitle("取消全选");
    }
    updateDeleteColour();
}

void UserFavoritesListViewController::delAction() {
    UsageEvent::send("EditMyFavorites", {{"Delete", "Delete"}});
    // With nothing ticked there is no question to ask; the usage event above has been sent all the
    // same.
    if (tableView()->indexPathsForSelectedRows().empty()) return;
    auto weak = ui::weakSelf(this);
    Block::alertViewWithTitle(
        "提示", kConfirmMessage, std::string("取消"), {"确定"},
        [weak](std::int32_t) {
            auto self = weak.lock();
            if (!self) return;
            self->showProgressHUD();
            // The ticks are read when the user confirms, and before endEditMode, because leaving
            // edit mode clears them.
            std::vector<std::size_t> rows;
            for (const auto& path : self->tableView()->indexPathsForSelectedRows()) {
                const auto row = static_cast<std::size_t>(path.row);
                // A row beyond the list is left out of both the ids and the rows, so removeRows
                // gets only indexes it can erase.
                if (row >= self->favoritesArray_.size()) continue;
                rows.push_back(row);
                self->video_id_list_.push_back(self->favoritesArray_[row].video_id.value_or(""));
            }
            // The order matters: the request copies the collected ids, then the rows go while
            // their indexes still fit the array, and edit mode ends last.
            self->requestDeleteFaviriteVideos();
            self->removeRows(rows);
            self->endEditMode();
            self->hideProgressHUD();
        },
        [] {
            UsageEvent::send("EditMyFavorites", {{"Delete", "Delete"}, {"Cancel", "Cancel"}});
        });
}

// Erases from the highest row down so that the lower indexes stay valid. With A, B, C, D and rows
// 3 and 1, D goes first and then B, leaving A and C; going upwards, index 3 would lie past the end
// once B was gone. Each row must be in range and given once.
void UserFavoritesListViewController::removeRows(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    std::vector<ui::IndexPath> paths;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        favoritesArray_.erase(favoritesArray_.begin() + static_cast<std::ptrdiff_t>(*it));
        paths.push_back(ui::IndexPath::forRow(static_cast<std::int64_t>(*it), 0));
    }
    // The array and the kept cells shrink before the table is told, because a table view compares
    // its new row count with the rows deleted.
    keptRows().eraseRows(rows);
    tableView()->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Automatic);
}

// Leaves edit mode as the cancel button does, but without its usage event, as it also serves a
// completed deletion and the return to the foreground.
void UserFavoritesListViewController::endEditMode() {
    tableView()->setEditing(false, true);
    editButton_->setSelected(false);
    tableView()->setAllowsMultipleSelectionDuringEditing(false);
    setToolbarHidden(true);
}

void UserFavoritesListViewController::originateAction() {
    if (isEditMode()) endEditMode();
}

void UserFavoritesListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                         const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Other editing styles and rows beyond the list are ignored.
    if (style != ui::TableViewCellEditingStyle::Delete || row >= favoritesArray_.size()) return;
    // The id has to be taken before removeRows, after which this index stands for the next video
    // or for none.
    video_id_list_.push_back(favoritesArray_[row].video_id.value_or(""));
    requestDeleteFaviriteVideos();
    removeRows({row});
}

void UserFavoritesListViewController::requestDeleteFaviriteVideos() {
    UsageEvent::send("DeleteMyFavorites", {{"DeleteCount", std::to_string(video_id_list_.size())}});
    showProgressHUD();
    auto provider = std::make_shared<DeleteCollectVideoProvider>();
    deleteCollectVideoProvider_ = provider;
    // The provider gets its own copy of the ids, and the reply then empties the page's list for
    // later deletions.
    provider->video_id_list = video_id_list_;
    provider->requestDeleteCollectVideoHandler(completionFor(this, [](const auto& self, bool) {
        self->video_id_list_.clear();
        // The callers take the rows out themselves, so the reply only has to check whether any are
        // left; if not, the empty text appears and the edit button goes.
        if (self->favoritesArray_.empty()) self->noDataActionWithArray(self->favoritesArray_);
    }));
}
