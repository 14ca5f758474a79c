/*
 * Shows a video's comments as a paged table with one section per comment: the comment, its
 * embedded replies, then possibly a row leading to all replies. requestDataWithHeader fills
 * allCommentArray_, whose size is also the start index of the next page, while requestOut_ and
 * pages_ keep overlapping requests apart. The table methods find the comment by section and let
 * rowKind decide what a row is, so cells, heights and taps agree. Replies open on a separate
 * screen, and a new comment is written in a presented editor.
 */
#include "comments/AllCommentViewController.h"

#include "comments/AllReplyCommentTableViewCell.h"
#include "comments/AllReplyViewController.h"
#include "comments/CommentTableViewCell.h"
#include "comments/ShowCommentImageViewController.h"
#include "comments/SubCommentTableViewCell.h"
#include "comments/WriteCommentViewController.h"
#include "core/providers/GetVideoCommentProvider.h"
#include "platform/foundation/Result.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "platform/ui/WeakRef.h"
#include "shell/VelloraColor.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRPages.h"

namespace {

// Each row kind has an identifier of its own, so that a dequeued cell is of the class its case
// expects.
constexpr const char* kCommentRowIdentifier = "commentIdentifier";
constexpr const char* kSubCommentRowIdentifier = "subCommentcardIdentifier";
constexpr const char* kAllReplyRowIdentifier = "allReplyCommentDefault";
constexpr const char* kEmptyIdentifier = "cardIdentifierDefault";

template <class Cell>
std::shared_ptr<Cell> dequeueCommentCell(ui::TableView& tableView, const char* identifier) {
    // Null when there is no cell to reuse or it is of another class; callers then create one.
    return std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(identifier));
}

// Counts the replies that came along with the comment. reply_count is a separate field and can be
// larger, which is what the see-all row is for.
std::int64_t embeddedOf(const CommentEntity& comment) {
    return static_cast<std::int64_t>(comment.sub_comment ? comment.sub_comment->size() : 0);
}

}  // namespace

std::int64_t AllCommentViewController::numberOfRows(std::int64_t replyCount, std::int64_t embedded) {
    // One row for the comment plus its embedded replies, and one more from kAllRepliesFrom replies
    // on. With 2 replies, both embedded, that is 3 rows; with 7 replies and 3 embedded it is 5.
    return embedded + (replyCount < kAllRepliesFrom ? 1 : 2);
}

AllCommentViewController::RowKind AllCommentViewController::rowKind(std::int64_t replyCount, std::int64_t embedded,
                                                                    std::int64_t row) {
    // With 7 replies and 3 embedded, row 0 is the comment, rows 1 to 3 are replies and row 4 is
    // the see-all row. The reply test comes before the see-all test, so with more than three
    // embedded replies row 4 is a reply.
    if (row == 0) return RowKind::Comment;
    if (row >= 1 && row <= embedded) return RowKind::Reply;
    // Row 4 shows the see-all row when it is not a reply row: reply_count 4 or more and exactly
    // three replies embedded.
    if (row == kShownReplies + 1 && row < numberOfRows(replyCount, embedded)) return RowKind::AllReplies;
    return RowKind::Empty;
}

std::shared_ptr<AllCommentViewController> AllCommentViewController::createAllCommentViewControllerWithVideoId(
    const std::string& videoId) {
    auto screen = std::make_shared<AllCommentViewController>();
    // Needed before the view loads, as viewDidLoad sends the first request with it.
    screen->videoId_ = videoId;
    screen->setHasHeaderRefresh(true);
    screen->setHasFooterRefresh(true);
    return screen;
}

AllCommentViewController::AllCommentViewController() = default;
AllCommentViewController::~AllCommentViewController() = default;

void AllCommentViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    auto join = std::make_shared<ui::Button>(ui::Rect{0, 0, 68, 27});
    join->setTitle("参与讨论");
    join->setTitleColor(VelloraColor::themeYellowColor());
    join->titleLabel().setFont(ui::Font::boldSystemFont(16));
    // The screen's navigation item holds the button, so the handler keeps a weak reference to
    // avoid a cycle.
    join->addAction(ui::ControlEvent::TouchUpInside, [weak = ui::weakSelf(this)](ui::Control&) {
        if (auto self = weak.lock()) self->joinDiscussAction();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(join));
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    allCommentArray_.clear();
    requestDataWithHeader(true);
}

void AllCommentViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    showWhiteBarWithoutTabs();
    // Redraws the comments already held; no request is sent on reappearing.
    tableView()->reloadData();
}

void AllCommentViewController::requestDataWithHeader(bool header) {
    // With header true the list starts over, and this goes ahead even while a request is out. With
    // header false the next page is fetched, one request at a time.
    if (!header && requestOut_) {
        finishRefreshFromFooter();  // the request out will bring its page; asking again would double it
        return;
    }
    if (header) {
        // A page still out is overtaken by the reload: its reply is dropped, so its pull-up ends now.
        if (requestOut_) finishRefreshFromFooter();
        allCommentArray_.clear();
    }
    requestOut_ = true;
    showProgressHUD();
    videoCommenProvider_ = std::make_shared<GetVideoCommentProvider>();
    videoCommenProvider_->video_id = videoId_;
    // The number of comments held is the offset of the next page: with 20 held, a pull-up asks
    // from index 20. After a reload has cleared the array this is 0.
    videoCommenProvider_->start_index = static_cast<std::int64_t>(allCommentArray_.size());
    videoCommenProvider_->page_size = kPageSize;
    // Both handlers run this first. It ends the refresh that belongs to this request and clears
    // requestOut_; while that flag stays set, pull-ups are turned away.
    const auto ended = [header](const auto& self) {
        if (header)
            self->finishRefreshFromHeader();
        else
            self->finishRefreshFromFooter();
        self->requestOut_ = false;
    };
    // A new number is taken from pages_ for each request, which is how an overtaken reply is told
    // from the current one. Otherwise an old page could be appended to the reloaded list.
    videoCommenProvider_->requestGetVideoCommentHandler(completionFor(
        screencompletion::after(this, pages_.next()),
        [ended](const auto& self, std::optional<std::vector<CommentEntity>> comments) {
            ended(self);
            if (comments)
                self->allCommentArray_.insert(self->allCommentArray_.end(), comments->begin(), comments->end());
            // Reloads even when no comments came, since a reload request emptied the array without
            // telling the table.
            self->tableView()->reloadData();
        },
        [ended](const auto& self, const foundation::Error&) { ended(self); }));
}

void AllCommentViewController::joinDiscussAction() {
    auto* nav = navigationController();
    // The editor is presented from the navigation controller, so without one the button has no
    // effect.
    if (!nav) return;
    if (UserSession::islogin()) {
        ZRPages::installed().presentSignIn(*nav);
        return;
    }
    auto editor = WriteCommentViewController::createWriteCommentViewControllerWithVideoId(videoId_, true, std::nullopt,
                                                                                          std::nullopt, std::nullopt);
    editor->setTitle("参与讨论");
    editor->setDelegate(
        ui::WeakRef<WriteCommentViewDelegate>(std::static_pointer_cast<AllCommentViewController>(shared_from_this())));
    // A presented screen is outside this navigation stack, so the editor is wrapped in a
    // navigation controller of its own. Title and delegate are set before it appears.
    nav->presentViewController(std::make_shared<ZRBaseNavigationViewController>(editor), true);
}

// Shared by the taps on reply and see-all rows and by the comment cell's delegate call. The
// comment's id fills both id arguments.
void AllCommentViewController::pushAllReplies(const std::string& commentId) {
    auto replies = AllReplyViewController::createAllReplyViewControllerWithVideoId(videoId_, commentId, commentId,
                                                                                   std::nullopt, std::nullopt);
    if (auto* nav = navigationController()) nav->pushViewController(replies, true);
}

void AllCommentViewController::gotoAllReplyViewWithComment_id(const std::string& commentId) {
    pushAllReplies(commentId);
}

void AllCommentViewController::gotoShowImageViewWithImage(const ui::ImagePtr& image) {
    auto viewer = std::make_shared<ShowCommentImageViewController>();
    viewer->setImage(image);
    if (auto* nav = navigationController()) nav->pushViewController(viewer, true);
}

// --- Table ---

const CommentEntity* AllCommentViewController::commentOfSection(std::int64_t section) const {
    // The table can still ask for its old sections after a reload request has cleared the array
    // and before the reply arrives; null covers that. The pointer leads into allCommentArray_, so
    // don't keep it across a change of the array.
    if (section < 0 || section >= static_cast<std::int64_t>(allCommentArray_.size())) return nullptr;
    return &allCommentArray_[static_cast<std::size_t>(section)];
}

std::int64_t AllCommentViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(allCommentArray_.size());
}

std::int64_t AllCommentViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto* comment = commentOfSection(section);
    return comment ? numberOfRows(comment->reply_count, embeddedOf(*comment)) : 0;
}

ui::TableViewCellPtr AllCommentViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    const auto* comment = commentOfSection(indexPath.section);
    // A missing comment becomes Empty, so the other three cases can use comment without a null
    // check.
    const RowKind kind = comment ? rowKind(comment->reply_count, embeddedOf(*comment), indexPath.row) : RowKind::Empty;
    switch (kind) {
    case RowKind::Comment: {
        auto cell = dequeueCommentCell<CommentTableViewCell>(tableView, kCommentRowIdentifier);
        if (!cell) {
            cell = std::make_shared<CommentTableViewCell>(ui::TableViewCellStyle::Default, kCommentRowIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            // Set once at creation: a reused cell comes from this same table and keeps its
            // delegate.
            cell->setDelegate(ui::WeakRef<CommentTableViewCellDelegate>(
                std::static_pointer_cast<AllCommentViewController>(shared_from_this())));
        }
        cell->reloadComentCellDataWithEntity(*comment);
        return cell;
    }
    case RowKind::Reply: {
        auto cell = dequeueCommentCell<SubCommentTableViewCell>(tableView, kSubCommentRowIdentifier);
        if (!cell) {
            cell = std::make_shared<SubCommentTableViewCell>(ui::TableViewCellStyle::Default, kSubCommentRowIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        // Row 0 is the comment, so row 1 shows reply 0. rowKind gave Reply for rows from 1 to the
        // embedded count, so sub_comment is present and the index is in range.
        cell->reloadComentCellDataWithEntity((*comment->sub_comment)[static_cast<std::size_t>(indexPath.row - 1)]);
        // Placement depends on the row and the reply count, so it is applied again each time a
        // cell is reused.
        cell->applyThreadPlacement(comment->reply_count, indexPath.row);
        return cell;
    }
    case RowKind::AllReplies: {
        auto cell = dequeueCommentCell<AllReplyCommentTableViewCell>(tableView, kAllReplyRowIdentifier);
        if (!cell)
            cell =
                std::make_shared<AllReplyCommentTableViewCell>(ui::TableViewCellStyle::Default, kAllReplyRowIdentifier);
        // Shows the total, not the embedded count: 7 replies with 3 embedded read "查看所有 7条 回复>".
        // This cell gets no delegate; its tap arrives in didSelectRowAtIndexPath.
        cell->allReplyLabel()->setText("查看所有 " + std::to_string(comment->reply_count) + "条 回复>");
        return cell;
    }
    case RowKind::Empty: break;
    }
    // Rows without content still need a cell, so a plain one is returned; heightForRowAtIndexPath
    // gives it height 0.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kEmptyIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kEmptyIdentifier);
    return cell;
}

double AllCommentViewController::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // The height is read from a cell that has been filled for this row, so each height query does
    // the full work of cellForRowAtIndexPath. Keep that method free of effects beyond preparing
    // the cell.
    auto cell = cellForRowAtIndexPath(tableView, indexPath);
    if (auto comment = std::dynamic_pointer_cast<CommentTableViewCell>(cell)) return comment->cellHight;
    if (auto reply = std::dynamic_pointer_cast<SubCommentTableViewCell>(cell)) return reply->cellHight;
    if (std::dynamic_pointer_cast<AllReplyCommentTableViewCell>(cell)) return kAllRepliesHeight;
    return 0;
}

void AllCommentViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto* comment = commentOfSection(indexPath.section);
    if (!comment) return;
    const RowKind kind = rowKind(comment->reply_count, embeddedOf(*comment), indexPath.row);
    // A tap on any reply opens the whole thread of the section's comment, not that single reply.
    // The comment row and empty rows do nothing beyond the deselection.
    if (kind == RowKind::Reply || kind == RowKind::AllReplies) pushAllReplies(comment->comment_id.value_or(""));
}
