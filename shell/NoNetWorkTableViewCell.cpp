/*
 * Lays out a table row from a hairline and a picture button, both built once in the constructor,
 * and turns a tap into a usage event followed by a call to the weakly held delegate.
 */
#include "shell/NoNetWorkTableViewCell.h"

#include "platform/ui/Image.h"
#include "shell/UsageEvent.h"

NoNetWorkTableViewCell::NoNetWorkTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    ui::View& content = contentView();

    lineView_ = std::make_shared<ui::View>();
    lineView_->setBackgroundColor(ui::Color::lightGray());
    content.addSubview(lineView_);
    lineView_->pin().left(content).right(content).top(content).height(0.5);

    noNetWorkButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    noNetWorkButton_->setBackgroundImage(ui::Image::named("icon_nointernet_down"));
    noNetWorkButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { noNetWorkButtonAction(); });
    content.addSubview(noNetWorkButton_);
    noNetWorkButton_->pin().center(content);
}

void NoNetWorkTableViewCell::noNetWorkButtonAction() {
    // Sent before the delegate is looked up, so a tap is reported even when no delegate is left.
    UsageEvent::send("RefreshHomePage", {{"Object", "Content"}});
    if (auto* d = delegate_.get()) d->noNetWorkRequestData();
}
