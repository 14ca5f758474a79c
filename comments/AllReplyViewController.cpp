/*
 * Fetches one comment with its replies into commentEntity_ and draws the table from that copy: row
 * 0 is the comment, the rows after it are the replies or a single no-comment row. A tap in a row
 * comes back through the delegate methods, which change the reply target (parentid_, replyid_,
 * replyName_) and focus the bar. Sending copies that target into a write request and points it
 * back at the comment; a successful write starts a new fetch. viewDidLoad has to run before the
 * methods that use replyBar_, because the bar is made there.
 */
#include "comments/AllReplyViewController.h"

#include "comments/NoCommentTableViewCell.h"
#include "shell/ReplyBar.h"
#include "comments/ReplyCommentTableViewCell.h"
#include "comments/ReplySubCommentTableViewCell.h"
#include "comments/ShowCommentImageViewController.h"
#include "core/providers/GetCommentDetailProvider.h"
#include "core/providers/WriteCommentProvider.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/ZRTextView.h"
#include "shell/ZRPages.h"

namespace {

// One identifier per cell class, so a reused cell has the class its row casts it to.
constexpr const char* kReplyCommentIdentifier = "commentIdentifier";
constexpr const char* kReplyIdentifier = "replySubCommentcardIdentifier";
constexpr const char* kNoCommentIdentifier = "NoCommentIdentifier";

// Gives null both when the table has no cell to reuse and when the cell is of another class; the
// caller then makes a new one.
template <class Cell>
std::shared_ptr<Cell> dequeueReplyCell(ui::TableView& tableView, const char* identifier) {
    return std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(identifier));
}

}  // namespace

// The target is filled in before the view loads, because viewDidLoad already fetches with
// commentId_. commentId_ stays the comment on show, while parentid_, replyid_ and replyName_
// change with each reply target.
std::shared_ptr<AllReplyViewController> AllReplyViewController::createAllReplyViewControllerWithVideoId(
    const std::string& videoId, const std::string& commentId, const std::string& parentId,
    const std::optional<std::string>& replyId, const std::optional<std::string>& replyName) {
    auto screen = std::make_shared<AllReplyViewController>();
    screen->videoid_ = videoId;
    screen->commentId_ = commentId;
    screen->parentid_ = parentId;
    screen->replyid_ = replyId;
    screen->replyName_ = replyName;
    return screen;
}

AllReplyViewController::AllReplyViewController() = default;
AllReplyViewController::~AllReplyViewController() = default;

void AllReplyViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("ReplyComment");
    replyBar_ = ReplyBar::create(view(), *tableView(), {kPlaceholder, "发送"});
    // The screen owns the bar and the bar owns this callback, so a strong reference here would
    // keep the screen alive for good.
    replyBar_->onSend = [weak = ui::weakSelf(this)] {
        if (auto self = weak.lock()) self->sendCommentAction();
    };
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Last, so that the bar and the table are set up before a reply can arrive.
    requestData();
}

void AllReplyViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    showWhiteBarWithoutTabs();
    // Paired with the stop in viewWillDisappear, so the bar follows the keyboard only while this
    // screen is showing.
    replyBar_->startObservingKeyboard();
}

void AllReplyViewController::viewWillDisappear(bool animated) {
    ZRBaseTableViewController::viewWillDisappear(animated);
    replyBar_->stopObservingKeyboard();
}

// --- Loading and sending ---

void AllReplyViewController::requestData() {
    showProgressHUD();
    commentDetailProvider_ = std::make_shared<GetCommentDetailProvider>();
    commentDetailProvider_->comment_id = commentId_;
    commentDetailProvider_->requestGetCommentDetailHandler(
        completionFor(this, [](const auto& self, std::optional<CommentEntity> comment) {
            // A reply without a comment leaves an empty entity, so the table falls back to a blank
            // comment row and the no-comment row.
            self->commentEntity_ = comment.value_or(CommentEntity{});
            self->reloadData();
        }));
}

void AllReplyViewController::reloadData() { tableView()->reloadData(); }

void AllReplyViewController::setPlaceholder(const std::string& placeholder) {
    replyBar_->commentTextView()->setPlaceholder(placeholder);
}

void AllReplyViewController::sendCommentAction() {
    const std::string text = replyBar_->text();
    if (text.empty()) {
        userInteractionSolution("请填写评论");
        return;
    }
    if (UserSession::islogin()) {
        hideKeyBroad();
        replyBar_->stopObservingKeyboard();
        ZRPages::installed().presentSignIn(*this);
        return;
    }
    UsageEvent::send("SendReplyCommnet");
    requestSendComment(text);
    // Clearing comes after requestSendComment, which has by then copied the text and the target
    // into its provider. Done earlier, the target reset below would send a reply to a reply as an
    // answer to the comment.
    replyBar_->reset();
    // The next reply answers the comment again, as the placeholder says.
    parentid_ = commentId_;
    replyid_.reset();
    replyName_.reset();
    realDate_.reset();
    setPlaceholder(kPlaceholder);
}

// Each send gets a provider of its own, filled from the target at this moment. An unset reply_id
// means the comment itself is answered. The text is captured by value because the bar is cleared
// while the request is out.
void AllReplyViewController::requestSendComment(const std::string& text) {
    showProgressHUD();
    writeCommentProvider_ = std::make_shared<WriteCommentProvider>();
    writeCommentProvider_->video_id = videoid_;
    writeCommentProvider_->parent_id = parentid_;
    writeCommentProvider_->reply_id = replyid_;
    writeCommentProvider_->content = text;
    writeCommentProvider_->requestWriteCommentHandler(completionFor(
        this,
        [text](const auto& self, bool isSuccess) {
            // A refusal by the service and a transport error end the same way: the text goes back
            // to the bar.
            if (!isSuccess) return self->replyBar_->restoreText(text);
            UsageEvent::send("ReplyFeedback");
            self->replyBar_->commentTextView()->resignFirstResponder();
            self->userInteractionSolution("评论成功");
            // The new reply is not added locally; it appears once this fetch returns. The
            // reloadData after it redraws what commentEntity_ holds at that moment.
            self->requestData();
            self->reloadData();
        },
        [text](const auto& self, const foundation::Error&) { self->replyBar_->restoreText(text); }));
}

void AllReplyViewController::hideKeyBroad() { replyBar_->hideKeyBroad(); }

// The index is zero-based within the replies, not a table row; out of range, nothing happens. The
// id is taken now and looked up again when the posted task runs, so a fetch that lands in between
// cannot make the index point at another reply.
void AllReplyViewController::scrollToFocusCellWithIndex(std::int64_t index) {
    const auto& replies = commentEntity_.sub_comment;
    if (!replies || index < 0 || index >= static_cast<std::int64_t>(replies->size())) return;
    const std::string id = (*replies)[static_cast<std::size_t>(index)].comment_id.value_or("");
    foundation::RunLoop::main().post([weak = ui::weakSelf(this), id] {
        if (auto self = weak.lock()) self->scrollToFocusCellWithId(id, ui::TableViewScrollPosition::Top);
    });
}

// Scrolls to the first reply with this id and does nothing when the id is empty or no longer in
// the list.
void AllReplyViewController::scrollToFocusCellWithId(const std::string& replyId, ui::TableViewScrollPosition position) {
    if (replyId.empty() || !commentEntity_.sub_comment) return;
    const auto& replies = *commentEntity_.sub_comment;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (replies[i].comment_id.value_or("") != replyId) continue;
        // Row 0 is the comment, so reply i sits in row i + 1.
        tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<std::int64_t>(i + 1), 0), position, true);
        return;
    }
}

// --- Rows ---

void AllReplyViewController::toReplyCommentWithVideoid(const std::string& videoId, const std::string& parentId,
                                                       const std::string& name) {
    videoid_ = videoId;
    parentid_ = parentId;
    replyName_ = name;
    // Without a replyid_ the target is the comment, so the bar keeps the general placeholder
    // instead of "@name".
    replyid_.reset();
    setPlaceholder(kPlaceholder);
    replyBar_->commentTextView()->becomeFirstResponder();
}

void AllReplyViewController::toReplyUserCommentWithVideoid(const std::string& videoId, const std::string& parentId,
                                                           const std::string& replyId, const std::string& name,
                                                           const std::optional<records::RecordDate>& realDate,
                                                           double /*cellHight*/, std::int64_t indexRow) {
    videoid_ = videoId;
    parentid_ = parentId;
    replyid_ = replyId;
    replyName_ = name;
    realDate_ = realDate;
    setPlaceholder("@" + name);
    // indexRow is the table row, one more than the reply's index: a tap in row 3 passes 2, and the
    // scroll turns it back into row 3. The scroll is only posted here, so it runs after the text
    // view has been given focus.
    scrollToFocusCellWithIndex(indexRow - 1);
    replyBar_->commentTextView()->becomeFirstResponder();
}

void AllReplyViewController::toShowCommentImageWithImage(const ui::ImagePtr& image) {
    auto viewer = std::make_shared<ShowCommentImageViewController>();
    viewer->setImage(image);
    if (auto* nav = navigationController()) nav->pushViewController(viewer, true);
}

// --- Table ---

std::int64_t AllReplyViewController::replyCount() const {
    return static_cast<std::int64_t>(commentEntity_.sub_comment ? commentEntity_.sub_comment->size() : 0);
}

// No replies still gives 2 rows, the comment and the no-comment row; 5 replies give 6.
std::int64_t AllReplyViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    const std::int64_t n = replyCount();
    return n == 0 ? 2 : n + 1;
}

// Picks the cell class by row and by replyCount(), in step with numberOfRowsInSection. Selection
// style, background and delegate are set once, when a cell is made; the data is set on every pass,
// because a reused cell still holds another row's.
ui::TableViewCellPtr AllReplyViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto self = std::static_pointer_cast<AllReplyViewController>(shared_from_this());
    if (indexPath.row == 0) {
        auto cell = dequeueReplyCell<ReplyCommentTableViewCell>(tableView, kReplyCommentIdentifier);
        if (!cell) {
            cell =
                std::make_shared<ReplyCommentTableViewCell>(ui::TableViewCellStyle::Default, kReplyCommentIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(ui::Color::clear());
            // The delegate is held weakly, since the screen owns the table and, through it, the
            // cells.
            cell->setDelegate(ui::WeakRef<ReplyCommentTableViewCellDelegate>(self));
        }
        cell->video_id = videoid_;
        cell->reloadComentCellDataWithEntity(commentEntity_);
        return cell;
    }
    if (replyCount() == 0) {
        auto cell = dequeueReplyCell<NoCommentTableViewCell>(tableView, kNoCommentIdentifier);
        if (!cell) {
            cell = std::make_shared<NoCommentTableViewCell>(ui::TableViewCellStyle::Default, kNoCommentIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return cell;
    }
    auto cell = dequeueReplyCell<ReplySubCommentTableViewCell>(tableView, kReplyIdentifier);
    if (!cell) {
        cell = std::make_shared<ReplySubCommentTableViewCell>(ui::TableViewCellStyle::Default, kReplyIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(ui::Color::clear());
        cell->setDelegate(ui::WeakRef<ReplySubCommentTableViewCellDelegate>(self));
    }
    cell->video_id = videoid_;
    cell->parent_id = commentId_;
    // The table row, counted from 1 for the first reply; toReplyUserCommentWithVideoid expects
    // this numbering back.
    cell->indexRow = indexPath.row;
    cell->reply_count = commentEntity_.reply_count;
    // sub_comment is present here, because replyCount() would have been 0 without it. Row 1 shows
    // element 0.
    cell->reloadComentCellDataWithEntity((*commentEntity_.sub_comment)[static_cast<std::size_t>(indexPath.row - 1)]);
    return cell;
}

// Heights depend on the text and pictures, so the row's cell is filled as for display and asked
// for the cellHight it worked out. The no-comment cell matches neither cast and gets the fixed
// height. Whatever cellForRowAtIndexPath does therefore also runs for each height query.
double AllReplyViewController::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = cellForRowAtIndexPath(tableView, indexPath);
    if (auto comment = std::dynamic_pointer_cast<ReplyCommentTableViewCell>(cell)) return comment->cellHight;
    if (auto reply = std::dynamic_pointer_cast<ReplySubCommentTableViewCell>(cell)) return reply->cellHight;
    return kNoCommentHeight;
}

void AllReplyViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    // Only a drag of the table puts the keyboard away; another scroll view reporting here leaves
    // it up.
    if (&scrollView == tableView().get()) hideKeyBroad();
}
