#include "comments/JoinDiscussTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

JoinDiscussTableViewCell::JoinDiscussTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    const double width = ui::Application::shared().applicationFrame().width;

    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 6, 56, 21});
    titleLabel_->setFont(ui::Font::systemFont(17));
    titleLabel_->setTextColor(VelloraColor::LabelTitleColor());
    titleLabel_->setText("讨论区");
    content.addSubview(titleLabel_);

    lineOneLabel_ = std::make_shared<ui::Label>(ui::Rect{76, 16, width - 86, 0.5});
    lineOneLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineOneLabel_);

    joinButton_ = std::make_shared<ui::Button>(ui::Rect{10, 36, width - 20, 34});
    joinButton_->setTitle("参与讨论");
    joinButton_->setTitleColor(VelloraColor::LabelDescriptionColor());
    joinButton_->titleLabel().setFont(ui::Font::systemFont(15));
    joinButton_->setBorderWidth(0.5);
    joinButton_->setBorderColor(VelloraColor::VideoListImageBorderColor());
    joinButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* d = delegate_.get()) d->gotoWriteCommentViewAction();
    });
    content.addSubview(joinButton_);

    lineTwoLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 79.5, width, 0.5});
    lineTwoLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineTwoLabel_);
}
