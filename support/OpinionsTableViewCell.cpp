/*
 * Lays out a fixed-height list row: a round mark on the left, a single-line title with the date
 * under it, and a hairline at the bottom. The constructor sets what stays the same for each
 * thread, and the fill sets texts, their frames and the mark's visibility.
 */
#include "support/OpinionsTableViewCell.h"

#include "platform/ui/Application.h"

OpinionsTableViewCell::OpinionsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    const double width = ui::Application::shared().portraitFrame().width;

    // Centred vertically: (78 - 10) / 2 puts it at 34. The corner radius of 5, half its side,
    // makes the square a circle.
    redCirleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{12, (kHeight - 10) / 2, 10, 10});
    redCirleImageView_->setCornerRadius(5);
    redCirleImageView_->setClipsToBounds(true);
    redCirleImageView_->setBackgroundColor(ui::Color::rgb255(237, 98, 80));
    content.addSubview(redCirleImageView_);

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(ui::Font::systemFont(12));
    titleLabel_->setTextColor(ui::Color::rgb255(102, 102, 102));
    titleLabel_->setNumberOfLines(1);
    content.addSubview(titleLabel_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(ui::Font::systemFont(9));
    timeLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
    content.addSubview(timeLabel_);

    // 77.5 + 0.5 ends exactly at kHeight, so the two must change together.
    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 77.5, width, 0.5});
    lineLabel_->setBackgroundColor(ui::Color::lightGray());
    content.addSubview(lineLabel_);
}

void OpinionsTableViewCell::reloaOpinionsCellWithEntity(const FeedbackEntity& entity) {
    const double width = ui::Application::shared().portraitFrame().width;
    const double textWidth = width - 34 - 15;
    // The colon is written even when the type or the content is absent.
    titleLabel_->setText(entity.feedback_type_name.value_or("") + ":" + entity.feedback_content.value_or(""));
    titleLabel_->setFrame({34, 19, textWidth, titleLabel_->font().lineHeight()});
    timeLabel_->setText(entity.feedback_date.value_or(""));
    timeLabel_->setFrame({34, titleLabel_->frame().maxY() + 15, textWidth, timeLabel_->font().lineHeight()});
    // Set on each fill, both ways, so a reused row does not keep the previous thread's mark.
    redCirleImageView_->setHidden(!entity.has_new_reply);
}
