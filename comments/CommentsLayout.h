#pragma once
// What the comment rows lay out alike: the width they lay out against, the user line (avatar
// and nickname), the text under the nickname and the "回复" button of the all-replies rows.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"

namespace ui {
class Button;
struct Color;
class ImageView;
class Label;
class View;
}  // namespace ui
struct UserInfoEntity;

namespace comments_layout {

// The width the comment rows and the reply bar lay themselves out against.
inline double screenWidth() { return ui::Application::shared().portraitFrame().width; }

// A nickname label 10 right of `avatar`, 10 from the top, 80 by 21 until filled, font 15.
std::shared_ptr<ui::Label> nickNameLabelBeside(const ui::View& avatar, const ui::Color& colour);
// The frame of a row's text: from the left edge of `nickName` to 10 short of the screen's right
// edge, 5 below it, no height (the text sizes it).
ui::Rect textFrameUnder(const ui::View& nickName);
// Shows the user's avatar (the portrait placeholder without one) and nickname, the label sized to
// its text and a long one cut with "…" at `right` (10 short of the screen's right edge unless
// given).
void showUser(ui::ImageView& avatar, ui::Label& nickName, const std::optional<UserInfoEntity>& user,
              std::optional<double> right = std::nullopt);
// The "回复" button of the all-replies rows: the reply icon with the title to its right, as high
// as the icon, its right edge 10 inside the screen's; `action` runs on a tap.
std::shared_ptr<ui::Button> replyRowButton(std::function<void()> action);

}  // namespace comments_layout
