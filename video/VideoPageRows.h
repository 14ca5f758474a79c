#pragma once
// The rows of the video page, from its last detail reply: the title, the favourite/share/cache
// row, the description, the praise row, the related videos (a section without rows when there are
// none), the row that opens the discussion, then a section per comment (the comment, its first
// replies and, from four replies on, the row that opens all of them) and, from four comments on,
// the row that opens all comments. The cells tell the page, their delegate, what is tapped.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/TableView.h"

struct CommentEntity;
struct VideoDetailModel;
class VideoDetailViewController;

class VideoPageRows {
public:
    enum Section : std::int64_t { kTitle = 0, kFunction, kDescription, kLike, kRelated, kJoinDiscuss };
    static constexpr std::int64_t kFixedSections = 6;
    static constexpr std::int64_t kFirstCommentSection = 6;
    static constexpr std::int64_t kShownReplies = 3;
    // reply_count (total_comment) from which the all-replies (all-comments) row shows.
    static constexpr std::int64_t kAllRepliesFrom = 4;

    // The page owns its rows.
    explicit VideoPageRows(VideoDetailViewController& page) : page_(page) {}

    std::int64_t numberOfSections() const;
    std::int64_t numberOfRows(std::int64_t section) const;
    ui::TableViewCellPtr cell(ui::TableView& tableView, const ui::IndexPath& indexPath);
    // The rows that fit their text are measured on the cell the page gives for them.
    double height(ui::TableView& tableView, const ui::IndexPath& indexPath);
    // The comment a section shows; none outside the comments.
    const CommentEntity* commentOfSection(std::int64_t section) const;

private:
    const std::optional<VideoDetailModel>& detail() const;
    std::shared_ptr<VideoDetailViewController> page() const;
    std::int64_t shownReplies(const CommentEntity& comment) const;
    ui::TableViewCellPtr commentCell(ui::TableView& tableView, const CommentEntity& comment, std::int64_t row);

    VideoDetailViewController& page_;
};
