#pragma once
// One reply under its comment: a thread line at x 50, the author's round avatar, nickname and
// " · date", and the text "@name content" (the answered user's name in blue) cut to 4 lines.
// A fill sets every field again, draws the thread line through the whole row, hides the
// separator (ruleLabel) and computes the row's height (cellHight); the host then places the
// thread with applyThreadPlacement.
#include <cstdint>
#include <memory>
#include <string>

#include "core/records/SubCommentEntity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ZRLabel.h"

class SubCommentTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kLineLeft = 50;
    static constexpr int kMaxTextLines = 4;

    // Where the thread line of reply row r (1 for the first embedded reply) of a comment with
    // n replies (`reply_count`) starts and ends, and whether the separator shows.
    struct ThreadPlacement {
        enum class Top { RowTop, AvatarTop };
        enum class Bottom { RowBottom, TextBottom };
        Top top = Top::RowTop;
        Bottom bottom = Bottom::RowBottom;
        bool ruleShown = false;
        bool operator==(const ThreadPlacement&) const = default;
    };
    static ThreadPlacement threadPlacement(std::int64_t replyCount, std::int64_t row);

    SubCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloadComentCellDataWithEntity(const SubCommentEntity& entity);
    // Places the thread line and the separator by threadPlacement; call it right after a fill.
    void applyThreadPlacement(std::int64_t replyCount, std::int64_t row);
    double cellHight = 0;

    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    const std::shared_ptr<ui::Label>& ruleLabel() const { return ruleLabel_; }
    const std::shared_ptr<ui::ImageView>& userAvatarImageView() const { return userAvatarImageView_; }
    const std::shared_ptr<ui::Label>& userNickNameLabel() const { return userNickNameLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ZRLabel>& commentContentLabel() const { return commentContentLabel_; }

    // Sets "@name content" (or the content alone without `replyUser`) on `label` with the name in
    // blue and the content in the title colour, ranges in UTF-16 units, all in `font`.
    static void setReplyText(ZRLabel& label, const SubCommentEntity& entity, const ui::Font& font);

private:
    void layoutView();

    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::ImageView> userAvatarImageView_;
    std::shared_ptr<ui::Label> userNickNameLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ZRLabel> commentContentLabel_;
    std::shared_ptr<ui::Label> ruleLabel_;
};
