/*
 * Builds a white section header with a name, an arrow and a hairline, and turns taps into open or
 * closed state. The tap recognizer calls tapAction(), which flips isDisplay, starts the arrow's
 * turn and passes the section index to the delegate.
 */
#include "browse/CategoryHeaderView.h"

#include <numbers>

#include "platform/ui/Layout.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"

CategoryHeaderView::CategoryHeaderView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    setUserInteractionEnabled(true);
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tapAction(); }));

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextColor(ui::Color::rgb255(68, 68, 68));
    titleLabel_->setFont(ui::Font::systemFont(18));
    addSubview(titleLabel_);

    signImage_ = std::make_shared<ui::ImageView>(ui::Image::named("btn_arrow"));
    addSubview(signImage_);
    signImage_->pin().right(*this, 15).centerY(*this);
    // A long name is cut with "…" before the arrow.
    titleLabel_->pin().left(*this, 15).centerY(*this).leftOf(*signImage_, kNameGap);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    addSubview(lineLabel_);
    // The hairline's top sits 1 above the bottom edge, so in a header 50 high it covers 49 to
    // 49.5.
    lineLabel_->pin().left(*this).right(*this).height(0.5).set(ui::Anchor::Top, *this, ui::Anchor::Bottom, -1);
}

void CategoryHeaderView::tapAction() {
    isDisplay = !isDisplay;
    transformAnimation();
    // The flag has to be flipped before this call, because the delegate reads isDisplay to decide
    // how many rows the section has.
    if (auto* target = delegate.get()) target->reloadTableViewDataWithSection(section);
}

void CategoryHeaderView::transformAnimation() {
    auto arrow = signImage_;
    ui::View::animate(kArrowTurnDuration,
                      [arrow] { arrow->setTransformRotation(arrow->transformRotation() + std::numbers::pi); });
}
