/*
 * Turns the page's current detail reply into table rows: how many sections and rows there are,
 * which cell fills each and how tall it is. Nothing is cached here; counts, cells and heights are
 * worked out anew from page_.videoDetailModel() on each call, so the table has to be reloaded when
 * that model changes. commentOfSection and shownReplies hold the index arithmetic that
 * numberOfRows, cell and height share, which keeps the three in step. Heights of text rows go
 * through the page to a filled cell and read its cellHight.
 */
#include "video/VideoPageRows.h"

#include <algorithm>

#include "comments/AllCommentTableViewCell.h"
#include "comments/AllReplyCommentTableViewCell.h"
#include "comments/CommentTableViewCell.h"
#include "comments/JoinDiscussTableViewCell.h"
#include "comments/SubCommentTableViewCell.h"
#include "core/db/VideoDetailDao.h"
#include "core/records/CommentEntity.h"
#include "core/records/VideoDetailModel.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "video/LikeVideoTableViewCell.h"
#include "video/RelatedVideoTableViewCell.h"
#include "video/VideoDescriptionTableViewCell.h"
#include "video/VideoDetailFunctionTableViewCell.h"
#include "video/VideoDetailViewController.h"
#include "video/VideoTitleTableViewCell.h"

namespace {

// Reuse identifiers, one per cell class. They must stay distinct: a shared one would let the table
// hand back a cell of another class, which dequeue drops.
constexpr const char* kTitleIdentifier = "videoTitleIdentifier";
constexpr const char* kFunctionIdentifier = "videoFunctionIdentifier";
constexpr const char* kDescriptionIdentifier = "videoDescriptionIdentifier";
constexpr const char* kLikeIdentifier = "likeVideoIdentifier";
constexpr const char* kRelatedIdentifier = "relatedVideoIdentifier";
constexpr const char* kJoinDiscussIdentifier = "joinDiscussIdentifier";
constexpr const char* kCommentIdentifier = "commentIdentifier";
constexpr const char* kSubCommentIdentifier = "subCommentcardIdentifier";
constexpr const char* kAllReplyIdentifier = "cardIdentifierDefault";
constexpr const char* kAllCommentIdentifier = "allCommentCardIdentifierDefault";

constexpr double kFunctionHeight = 50;
constexpr double kLikeHeight = 80;
constexpr double kRelatedHeight = 170;
constexpr double kJoinDiscussHeight = 80;
constexpr double kAllRepliesHeight = 44;
constexpr double kAllCommentsHeight = 44;

// Gives null both when the table has no cell to reuse and when the one it returns is of another
// class, since the dynamic cast fails. Callers treat the two alike and make a new cell.
template <class Cell>
std::shared_ptr<Cell> dequeue(ui::TableView& tableView, const char* identifier) {
    return std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(identifier));
}

}  // namespace

const std::optional<VideoDetailModel>& VideoPageRows::detail() const { return page_.videoDetailModel(); }

// A strong reference from which cell and commentCell make the weak delegate references. It relies
// on shared_from_this, so the page must already be owned by a shared_ptr; rows can't be built from
// the page's constructor.
std::shared_ptr<VideoDetailViewController> VideoPageRows::page() const {
    return std::static_pointer_cast<VideoDetailViewController>(page_.shared_from_this());
}

// Maps a section to an entry of comment_list: section 6 is entry 0, section 8 is entry 2. Null
// stands for the fixed sections, for a missing reply or list, and for the all-comments section
// just past the last comment. The pointer reaches into the page's model, so use it at once and
// don't keep it across a new reply.
const CommentEntity* VideoPageRows::commentOfSection(std::int64_t section) const {
    if (!detail() || !detail()->comment_list) return nullptr;
    const auto& comments = *detail()->comment_list;
    const std::int64_t index = section - kFirstCommentSection;
    if (index < 0 || index >= static_cast<std::int64_t>(comments.size())) return nullptr;
    return &comments[static_cast<std::size_t>(index)];
}

// The replies shown under a comment, limited by what the reply really carries: 5 given make 3, 2
// given make 2, a missing list makes 0. It doesn't look at reply_count, which may be larger than
// the list.
std::int64_t VideoPageRows::shownReplies(const CommentEntity& comment) const {
    const auto given = static_cast<std::int64_t>(comment.sub_comment ? comment.sub_comment->size() : 0);
    return std::min(given, kShownReplies);
}

// Before a reply arrives only the fixed sections exist. After that, 10 listed comments with a
// total_comment of 12 make 10 + 6 + 1 = 17 sections. The extra one depends on total_comment and
// not on the length of the list.
std::int64_t VideoPageRows::numberOfSections() const {
    if (!detail()) return kFixedSections;
    const auto comments = static_cast<std::int64_t>(detail()->comment_list ? detail()->comment_list->size() : 0);
    return comments + kFixedSections + (detail()->total_comment >= kAllRepliesFrom ? 1 : 0);
}

std::int64_t VideoPageRows::numberOfRows(std::int64_t section) const {
    // The section itself stays when there are no related videos and only its row goes, so the
    // numbers of the sections after it don't shift.
    if (section == kRelated) {
        const bool any = detail() && detail()->related_video && !detail()->related_video->empty();
        return any ? 1 : 0;
    }
    if (section < kFirstCommentSection) return 1;
    if (const auto* comment = commentOfSection(section)) {
        // The comment, its shown replies and perhaps the all-replies row. With a reply_count of 7
        // and 5 replies given that is 1 + 3 + 1 = 5 rows; with a reply_count of 2 and both given
        // it is 1 + 2 = 3.
        return 1 + shownReplies(*comment) + (comment->reply_count >= kAllRepliesFrom ? 1 : 0);
    }
    return 1;  // the all-comments row
}

// Takes a reusable cell or makes one, then fills it from the model. A reused cell still carries
// the state of its last use, so whatever depends on the model has to be set again outside the
// creation branch.
ui::TableViewCellPtr VideoPageRows::cell(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto self = page();
    const VideoDetailModel empty;
    // Until a reply is there, the fixed rows are filled from a default model, hence the value_or
    // fallbacks below. Both operands are const lvalues, so this binds without a copy, and empty
    // must live as long as model does.
    const VideoDetailModel& model = detail() ? *detail() : empty;
    ui::TableViewCellPtr cell;
    switch (indexPath.section) {
    case kTitle: {
        auto row = dequeue<VideoTitleTableViewCell>(tableView, kTitleIdentifier);
        if (!row) row = std::make_shared<VideoTitleTableViewCell>(ui::TableViewCellStyle::Default, kTitleIdentifier);
        row->setDelegate(ui::WeakRef<VideoTitleTableViewDelegate>(self));
        row->reloadTitleDataWithTitle(model.video_title.value_or(""), model.play_count.value_or(""));
        cell = row;
        break;
    }
    case kFunction: {
        auto row = dequeue<VideoDetailFunctionTableViewCell>(tableView, kFunctionIdentifier);
        if (!row) {
            row = VideoDetailFunctionTableViewCell::loadFromInterfaceFile();
            row->setDelegate(ui::WeakRef<VideoDetailFunctionDetegate>(self));
        }
        row->favoritesButton()->setSelected(model.is_collected);
        // Selected state and title are both written for either value, so a reused cell can't keep
        // the favourite mark of an earlier fill.
        row->favoritesButton()->setTitle(model.is_collected ? "已收藏" : "收藏");
        // The id comes from the page's current video and not from the detail reply, so the
        // download state can be asked for before the reply has arrived.
        const std::string videoId = page_.currentVideoEntity().video_id.value_or("");
        row->reloadDataWithVideoModel(model, page_.isCurrentVideoStored(),
                                      page_.hasDownloadingVideoWithVideoId(videoId));
        cell = row;
        break;
    }
    case kDescription: {
        auto row = dequeue<VideoDescriptionTableViewCell>(tableView, kDescriptionIdentifier);
        if (!row)
            row =
                std::make_shared<VideoDescriptionTableViewCell>(ui::TableViewCellStyle::Value1, kDescriptionIdentifier);
        row->reloadDataWithDescription(model.video_description.value_or(""));
        cell = row;
        break;
    }
    case kLike: {
        auto row = dequeue<LikeVideoTableViewCell>(tableView, kLikeIdentifier);
        if (!row) {
            row = std::make_shared<LikeVideoTableViewCell>(ui::TableViewCellStyle::Value1, kLikeIdentifier);
            row->setDelegate(ui::WeakRef<LikeVideoTableViewCellDelegate>(self));
        }
        // The local praise records are looked up only when islogin() returns true. If they hold
        // this video, the button is set to selected with the model's count here; in the other
        // cases junglePraiseOrNot sets the row up from the model.
        if (!UserSession::islogin()) {
            row->junglePraiseOrNot(model);
        } else if (page_.videoDetailDao().VideoHasPraiseWithVideoId(model.video_id.value_or(""))) {
            row->praiseButton()->setSelected(true);
            row->praiseButton()->setTitle(model.praise_count.value_or(""));
        } else {
            row->junglePraiseOrNot(model);
        }
        cell = row;
        break;
    }
    case kRelated: {
        auto row = dequeue<RelatedVideoTableViewCell>(tableView, kRelatedIdentifier);
        if (!row) {
            row = RelatedVideoTableViewCell::loadFromInterfaceFile();
            row->setDelegate(ui::WeakRef<RelatedVideoDelegate>(self));
        }
        const double width = ui::Application::shared().portraitFrame().width;
        row->moreButton()->setHidden(!model.has_more_related);
        auto line = row->lineOneLabel()->frame();
        // Leaves more room at the side when the more button shows: on a 375 wide screen the line
        // is 225 with the button and 275 without it.
        line.width = width - (model.has_more_related ? 150 : 100);
        row->lineOneLabel()->setFrame(line);
        row->reloadRelatedVideoDataWithEntiy(model.related_video.value_or(std::vector<VideoEntity>{}));
        cell = row;
        break;
    }
    case kJoinDiscuss: {
        auto row = dequeue<JoinDiscussTableViewCell>(tableView, kJoinDiscussIdentifier);
        if (!row) {
            row = std::make_shared<JoinDiscussTableViewCell>(ui::TableViewCellStyle::Default, kJoinDiscussIdentifier);
            row->setDelegate(ui::WeakRef<JoinDiscussDelegate>(self));
        }
        // The second line shows only when the reply lists at least one comment.
        row->lineTwoLabel()->setHidden(!model.comment_list || model.comment_list->empty());
        cell = row;
        break;
    }
    default:
        // Sections from 6 on. Comment rows return from here and don't reach the shared
        // setSelectionStyle below, so commentCell sets the style itself. A section without a
        // comment is taken to be the all-comments row, which matches numberOfRows giving it one
        // row.
        if (const auto* comment = commentOfSection(indexPath.section))
            return commentCell(tableView, *comment, indexPath.row);
        auto row = dequeue<AllCommentTableViewCell>(tableView, kAllCommentIdentifier);
        if (!row) {
            row = std::make_shared<AllCommentTableViewCell>(ui::TableViewCellStyle::Default, kAllCommentIdentifier);
            row->setDelegate(ui::WeakRef<AllCommentCellDelegate>(self));
        }
        cell = row;
        break;
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

// Picks the cell by row: 0 is the comment, 1 up to shownReplies are replies, and what comes after
// is the all-replies row. height uses the same bounds and casts to these cell classes, so change
// the two together.
ui::TableViewCellPtr VideoPageRows::commentCell(ui::TableView& tableView, const CommentEntity& comment,
                                                std::int64_t row) {
    const std::int64_t replies = shownReplies(comment);
    if (row == 0) {
        auto cell = dequeue<CommentTableViewCell>(tableView, kCommentIdentifier);
        if (!cell) {
            cell = std::make_shared<CommentTableViewCell>(ui::TableViewCellStyle::Value1, kCommentIdentifier);
            cell->setBackgroundColor(ui::Color::whiteColor());
            auto self = page();
            cell->setDelegate(ui::WeakRef<CommentTableViewCellDelegate>(self));
        }
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->reloadComentCellDataWithEntity(comment);
        return cell;
    }
    if (row <= replies) {
        auto cell = dequeue<SubCommentTableViewCell>(tableView, kSubCommentIdentifier);
        if (!cell)
            cell = std::make_shared<SubCommentTableViewCell>(ui::TableViewCellStyle::Default, kSubCommentIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Row 0 is the comment, so row 1 shows reply 0 and row 3 shows reply 2. The row <= replies
        // check guarantees that the list exists and the index lies in it.
        cell->reloadComentCellDataWithEntity((*comment.sub_comment)[static_cast<std::size_t>(row - 1)]);
        // Gets the comment's full reply_count and not the number of replies shown, together with
        // the row counted from 1.
        cell->applyThreadPlacement(comment.reply_count, row);
        return cell;
    }
    auto cell = dequeue<AllReplyCommentTableViewCell>(tableView, kAllReplyIdentifier);
    if (!cell)
        cell = std::make_shared<AllReplyCommentTableViewCell>(ui::TableViewCellStyle::Value1, kAllReplyIdentifier);
    // Names the full count: with a reply_count of 7 the label says 7, though at most three replies
    // are listed above it.
    cell->allReplyLabel()->setText("查看所有 " + std::to_string(comment.reply_count) + "条 回复>");
    return cell;
}

// Fixed rows answer with a constant. Rows sized by their text ask the page for the cell and read
// the cellHight it holds once filled, so asking for such a height costs a whole cell fill.
double VideoPageRows::height(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    switch (indexPath.section) {
    case kTitle:
        // The static casts here and below do no check at run time: the page must return, for this
        // index path, the class that cell creates for it.
        return std::static_pointer_cast<VideoTitleTableViewCell>(page_.cellForRowAtIndexPath(tableView, indexPath))
            ->cellHight;
    case kFunction: return kFunctionHeight;
    case kDescription:
        return std::static_pointer_cast<VideoDescriptionTableViewCell>(
                   page_.cellForRowAtIndexPath(tableView, indexPath))
            ->cellHight;
    case kLike: return kLikeHeight;
    case kRelated: return kRelatedHeight;
    case kJoinDiscuss: return kJoinDiscussHeight;
    default: break;
    }
    const auto* comment = commentOfSection(indexPath.section);
    if (!comment) return kAllCommentsHeight;
    // Past the shown replies there is only the all-replies row. Testing it first avoids building a
    // cell for a fixed height, and leaves just comment and reply rows for the casts below.
    if (indexPath.row > shownReplies(*comment)) return kAllRepliesHeight;
    auto cell = page_.cellForRowAtIndexPath(tableView, indexPath);
    if (indexPath.row == 0) return std::static_pointer_cast<CommentTableViewCell>(cell)->cellHight;
    return std::static_pointer_cast<SubCommentTableViewCell>(cell)->cellHight;
}
