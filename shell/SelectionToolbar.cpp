/*
 * Makes the toolbar's two buttons from one shared base, which fixes size, corners and font, and
 * leaves each maker to add its colours. Both start out grey; the caller positions them, attaches
 * their actions and calls showTicked() whenever the ticks change, since no state is kept here.
 */
#include "shell/SelectionToolbar.h"

#include "shell/VelloraColor.h"

namespace SelectionToolbar {

namespace {

std::shared_ptr<ui::Button> toolbarButton(const std::string& title) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 140, 30});
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setTitle(title);
    return button;
}

}  // namespace

std::shared_ptr<ui::Button> outlineButton(const std::string& title, const ui::Color& background) {
    auto button = toolbarButton(title);
    button->setBorderWidth(0.5);
    button->setBorderColor(kIdleGrey);
    button->setBackgroundColor(background);
    button->setTitleColor(kIdleGrey);
    return button;
}

std::shared_ptr<ui::Button> actionButton(const std::string& title) {
    auto button = toolbarButton(title);
    button->setBackgroundColor(kIdleGrey);
    button->setTitleColor(ui::Color::whiteColor());
    return button;
}

// Changes the colour only: whether the button accepts taps is left as it was.
void showTicked(ui::Button& action, bool anyTicked) {
    action.setBackgroundColor(anyTicked ? VelloraColor::themeYellowColor() : kIdleGrey);
}

}  // namespace SelectionToolbar
