#pragma once
// The navigation bar in a subject's colour: its tint from the subject's hexadecimal colour text,
// grey items and the title colour on a white bar, white items and title on any other.
#include <optional>
#include <string>

#include "platform/ui/Color.h"

namespace ui {
class NavigationBar;
}

namespace SubjectBarColor {

// The colour of a hexadecimal colour text (0 when it does not scan, 1 when it is empty).
ui::Color colorOfText(const std::string& hexText);
// Gives the bar `tint` when there is one (keeping its tint otherwise), then the items and title
// their colours for the bar's tint.
void apply(ui::NavigationBar& bar, const std::optional<ui::Color>& tint);

}  // namespace SubjectBarColor
