/*
 * Sets a navigation bar's tint and then derives the item and title colours from the tint read back
 * from the bar, so a bar that keeps its earlier tint goes through the same choice as a newly
 * tinted one.
 */
#include "browse/SubjectBarColor.h"

#include "platform/foundation/Expand.h"
#include "platform/ui/NavigationBar.h"
#include "shell/VelloraColor.h"

namespace SubjectBarColor {

ui::Color colorOfText(const std::string& hexText) { return ui::Color::hex(Expand::HexFromString(hexText)); }

void apply(ui::NavigationBar& bar, const std::optional<ui::Color>& tint) {
    if (tint) bar.setBarTintColor(*tint);
    const bool white = bar.barTintColor() == ui::Color::whiteColor();
    bar.setTintColor(white ? ui::Color::rgb255(146, 146, 146) : ui::Color::whiteColor());
    auto attributes = bar.titleTextAttributes();
    attributes.color = white ? VelloraColor::LabelTitleColor() : ui::Color::whiteColor();
    bar.setTitleTextAttributes(attributes);
}

}  // namespace SubjectBarColor
