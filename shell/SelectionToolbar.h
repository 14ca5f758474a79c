#pragma once
// The two buttons of the toolbar under a list whose rows are ticked (the favourites, the
// downloaded lists, a unit's download picker): 140 × 30, corner radius 3, clipped, font 15.
#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace SelectionToolbar {

// The outline button's border and title, and the action while no row is ticked.
inline const ui::Color kIdleGrey = ui::Color::rgb255(153, 153, 153);

// The select-all toggle ("全选"): a 0.5 grey border and a grey title over `background`.
std::shared_ptr<ui::Button> outlineButton(const std::string& title, const ui::Color& background);
// The action ("删除", "开始缓存"): a white title on grey.
std::shared_ptr<ui::Button> actionButton(const std::string& title);
// The action's background: theme yellow while a row is ticked, grey otherwise.
void showTicked(ui::Button& action, bool anyTicked);

}  // namespace SelectionToolbar
