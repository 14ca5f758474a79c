/*
 * Builds the row's subviews once, then sets their content and frames by hand for each reply. A
 * fill works from top to bottom: the date is measured first, its width limits the nickname, the
 * nickname's edges position the text, and the text's bottom gives the row height. The placement
 * step then trims the thread line, using the avatar, text and height that the fill left behind. It
 * therefore has to follow the fill, and has to be repeated after each new one, because a fill
 * resets the line and the separator.
 */
#include "comments/SubCommentTableViewCell.h"

#include "platform/foundation/Expand.h"
#include "comments/CommentsLayout.h"
#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

namespace {
using comments_layout::screenWidth;
}  // namespace

// With n = 3, row 1 runs from the avatar top to the row bottom, row 2 through the full row, and
// row 3 from the row top to the text bottom with the separator. With n = 5, row 3 also stops at
// its text but leaves the separator hidden.
SubCommentTableViewCell::ThreadPlacement SubCommentTableViewCell::threadPlacement(std::int64_t n, std::int64_t r) {
    using P = ThreadPlacement;
    // A lone reply is both the first and the last, so both ends lie inside the row and r is not
    // looked at.
    if (n == 1) return {P::Top::AvatarTop, P::Bottom::TextBottom, true};
    if (n == 2 || n == 3) {
        if (r == 1) return {P::Top::AvatarTop, P::Bottom::RowBottom, false};
        if (r == n) return {P::Top::RowTop, P::Bottom::TextBottom, true};
        return {};
    }
    // Four or more (and any other count): the see-all row closes the thread after the third reply.
    if (r == 1) return {P::Top::AvatarTop, P::Bottom::RowBottom, false};
    if (r == 3) return {P::Top::RowTop, P::Bottom::TextBottom, false};
    // Row 2 lands here, as does a row past 3: full-height line, no separator.
    return {};
}

SubCommentTableViewCell::SubCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void SubCommentTableViewCell::layoutView() {
    auto& content = contentView();
    const double width = screenWidth();

    // Height 0 for now; the fill and the placement set it once the row height is known.
    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{kLineLeft, 0, 0.5, 0});
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);

    // The left edge is 50 + 0.5 + 5 = 55.5. The corner radius of 8 is half the side of 16, which
    // makes the avatar a circle.
    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{lineLabel_->right() + 5, 11, 16, 16});
    userAvatarImageView_->setCornerRadius(8);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNickNameLabel_ = std::make_shared<ui::Label>(ui::Rect{userAvatarImageView_->right() + 10, 10, 0, 0});
    userNickNameLabel_->setFont(ui::Font::systemFont(15));
    userNickNameLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(userNickNameLabel_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(ui::Font::systemFont(13));
    timeLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    content.addSubview(timeLabel_);

    commentContentLabel_ = std::make_shared<ZRLabel>();
    commentContentLabel_->setFont(ui::Font::systemFont(15));
    commentContentLabel_->setTextColor(VelloraColor::LabelTitleColor());
    commentContentLabel_->setNumberOfLines(kMaxTextLines);
    commentContentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    content.addSubview(commentContentLabel_);

    ruleLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, width - 20, 0.5});
    ruleLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    ruleLabel_->setHidden(true);
    content.addSubview(ruleLabel_);
}

void SubCommentTableViewCell::setReplyText(ZRLabel& label, const SubCommentEntity& entity, const ui::Font& font) {
    const std::string content = entity.content.value_or("");
    // Lengths must not be taken from std::string::size(), which counts bytes: a Chinese character
    // is three bytes in UTF-8 but one UTF-16 unit.
    const auto units = [](const std::string& s) { return static_cast<std::int64_t>(text::utf16Length(s)); };
    if (entity.reply_user) {
        const std::string prefix = "@" + entity.reply_user->nickname.value_or("");
        label.setText(prefix + " " + content);
        // The two numbers are start and length. For nickname "Tom" and content "hi" the text is
        // "@Tom hi": blue covers 0 to 3 (length 4), the space at 4 is skipped, and the content
        // starts at 5 with length 2.
        label.setColor(ui::Color::rgb255(3, 74, 166), 0, units(prefix));
        label.setColor(VelloraColor::LabelTitleColor(), units(prefix) + 1, units(content));
    } else {
        label.setText(content);
        label.setColor(VelloraColor::LabelTitleColor(), 0, units(content));
    }
    label.setFont(font, 0, units(label.text()));
}

void SubCommentTableViewCell::reloadComentCellDataWithEntity(const SubCommentEntity& entity) {
    const double width = screenWidth();
    const auto& user = entity.comment_user;
    // A long nickname is cut with "…" where the date, right after it, still ends 10 inside the edge.
    timeLabel_->setText(" · " + entity.comment_date.value_or(""));
    const double dateWidth = timeLabel_->intrinsicContentSize().width;
    // On a screen 375 wide with a date 80 wide the limit is 375 - 10 - 80 - 5 = 280; the date then
    // starts at 285 at the latest and ends at 365.
    comments_layout::showUser(*userAvatarImageView_, *userNickNameLabel_, user, width - 10 - dateWidth - 5);
    timeLabel_->setFrame({userNickNameLabel_->right() + 5, 8, 200, 21});

    const double left = userNickNameLabel_->left();
    // The width is the wrapping width and must be set before sizeToFit; the height of 0 is
    // replaced there, so bottom() is only meaningful afterwards.
    commentContentLabel_->setFrame({left, userNickNameLabel_->bottom() + 5, width - left - 10, 0});
    setReplyText(*commentContentLabel_, entity, ui::Font::systemFont(15));
    commentContentLabel_->sizeToFit();

    // The height equals the separator's top, so the separator sits right at the lower edge of the
    // row.
    cellHight = commentContentLabel_->bottom() + 10;
    lineLabel_->setFrame({kLineLeft, 0, 0.5, cellHight});
    ruleLabel_->setTop(commentContentLabel_->bottom() + 10);
    ruleLabel_->setHidden(true);
}

void SubCommentTableViewCell::applyThreadPlacement(std::int64_t replyCount, std::int64_t row) {
    const ThreadPlacement p = threadPlacement(replyCount, row);
    // With the avatar top at 11, the text bottom at 70 and a row height of 80, a lone reply gets a
    // line from 11 with height 59, and a middle row one from 0 with height 80.
    const double top = p.top == ThreadPlacement::Top::AvatarTop ? userAvatarImageView_->top() : 0;
    const double bottom = p.bottom == ThreadPlacement::Bottom::TextBottom ? commentContentLabel_->bottom() : cellHight;
    lineLabel_->setFrame({kLineLeft, top, 0.5, bottom - top});
    ruleLabel_->setHidden(!p.ruleShown);
}
