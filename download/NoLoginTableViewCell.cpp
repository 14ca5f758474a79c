/*
 * Builds the signed-out row in code, a tip label above a login button, and on a tap reports a
 * usage event and then calls the delegate.
 */
#include "download/NoLoginTableViewCell.h"

#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"

NoLoginTableViewCell::NoLoginTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    // Called once here; each call makes and adds a fresh button and label.
    awakeFromNib();
}

void NoLoginTableViewCell::awakeFromNib() {
    auto& content = contentView();
    loginButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    loginButton_->setBackgroundColor(VelloraColor::themeYellowColor());
    loginButton_->setTitle("登录");
    loginButton_->setTitleColor(ui::Color::whiteColor());
    loginButton_->setCornerRadius(3);
    loginButton_->setClipsToBounds(true);
    // The row owns its button, so the row is there whenever the button acts.
    loginButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { loginButtonAction(); });
    content.addSubview(loginButton_);
    // The tip label takes its vertical place from this button, so the button is made first.
    loginButton_->pin().left(content, 35).right(content, 35).centerY(content).height(38);

    tipLabel_ = std::make_shared<ui::Label>();
    tipLabel_->setTextColor(ui::Color::black());
    tipLabel_->setTextAlignment(ui::TextAlignment::Center);
    tipLabel_->setText(kTip);
    content.addSubview(tipLabel_);
    tipLabel_->pin().left(content).right(content).above(*loginButton_, 20);
}

void NoLoginTableViewCell::loginButtonAction() {
    UsageEvent::send("ClickToLogin");
    // Without a delegate the tap is still reported but leads nowhere.
    if (delegate) delegate->jumpLoginView();
}
