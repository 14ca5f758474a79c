/*
 * Builds the subscribe row once, at construction, and passes its taps to a weakly held delegate.
 * The owner sets the delegate and calls hasLoginOrNot with the current categories, since the
 * button has no title until then. The cell does not decide between login and subscribing itself;
 * the delegate does.
 */
#include "browse/SubscribeButtonTableViewCell.h"

#include "core/UserSession.h"

SubscribeButtonTableViewCell::SubscribeButtonTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void SubscribeButtonTableViewCell::layoutView() {
    auto& content = contentView();
    subscribeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    subscribeButton_->setTitleColor(ui::Color::rgb255(247, 203, 13));
    subscribeButton_->titleLabel().setFont(ui::Font::systemFont(15));
    subscribeButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { subscribeAction(); });
    content.addSubview(subscribeButton_);
    subscribeButton_->pin().edges(content);

    content.setBackgroundColor(ui::Color::clear());

    lineOneLabel_ = std::make_shared<ui::Label>();
    lineOneLabel_->setBackgroundColor(ui::Color::lightGray());
    content.addSubview(lineOneLabel_);
    lineOneLabel_->pin().left(content).right(content).top(content).height(0.5);

    lineTowLabel_ = std::make_shared<ui::Label>();
    lineTowLabel_->setBackgroundColor(ui::Color::lightGray());
    content.addSubview(lineTowLabel_);
    lineTowLabel_->pin().left(content).right(content).bottom(content).height(0.5);
}

void SubscribeButtonTableViewCell::hasLoginOrNot(const HomeCategoryModel& model) {
    // A missing category list counts as 0 and gets the longer text, as 2 categories do; 3
    // categories give the shorter one.
    const std::size_t count = model.category_list ? model.category_list->size() : 0;
    subscribeButton_->setTitle(count < 3 ? "订阅你想要的，发现更适合你的内容" : "发现更适合你的内容");
}

void SubscribeButtonTableViewCell::subscribeAction() {
    // Once the delegate is gone a tap does nothing.
    if (auto* d = delegate_.get()) d->toLoginViewOrToSubscribeView();
}

bool SubscribeButtonTableViewCell::islogin() { return UserSession::islogin(); }
