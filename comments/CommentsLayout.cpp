/*
 * Shared measurements and pieces for comment rows, so that avatar, nickname, text and reply button
 * line up across cells. A cell fills the nickname with showUser first and then asks textFrameUnder
 * for the text's frame, which depends on where the nickname ends.
 */
#include "comments/CommentsLayout.h"

#include <algorithm>

#include "core/records/UserInfoEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/velloraImage.h"

namespace comments_layout {

std::shared_ptr<ui::Label> nickNameLabelBeside(const ui::View& avatar, const ui::Color& colour) {
    auto label = std::make_shared<ui::Label>(ui::Rect{avatar.right() + 10, 10, 80, 21});
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(colour);
    return label;
}

// The height is 0 until the caller fits the text. A nickname at left 36 ending at 28 on a 375 wide
// screen gives {36, 33, 329, 0}.
ui::Rect textFrameUnder(const ui::View& nickName) {
    const double left = nickName.left();
    return {left, nickName.bottom() + 5, screenWidth() - left - 10, 0};
}

void showUser(ui::ImageView& avatar, ui::Label& nickName, const std::optional<UserInfoEntity>& user,
              std::optional<double> right) {
    avatar.setImageWithURL(user ? user->avatar.value_or("") : "", velloraImage::userPortraitImage());
    nickName.setText(user ? user->nickname.value_or("") : "");
    nickName.sizeToFit();
    // Without a given right edge the name may run to 10 before the screen's. From left 36 on a 375
    // wide screen the room is 329: a name of 400 is cut to 329, one of 120 stays. Negative room
    // becomes width 0.
    const double room = right.value_or(screenWidth() - 10) - nickName.left();
    nickName.setWidth(std::max(0.0, std::min(nickName.width(), room)));
}

std::shared_ptr<ui::Button> replyRowButton(std::function<void()> action) {
    auto icon = ui::Image::named("reply_icon");
    const ui::Size iconSize = icon ? icon->size() : ui::Size{};
    auto button = std::make_shared<ui::Button>(
        ui::Rect{screenWidth() - 10 - (iconSize.width + 30), 0, iconSize.width + 30, iconSize.height});
    button->setImage(icon);
    button->setTitle("回复");
    button->setTitleEdgeInsets({0, 0, 0, -10});
    button->setTitleColor(ui::Color::rgb255(247, 203, 13));
    button->titleLabel().setFont(ui::Font::systemFont(12));
    // The button keeps the action, which must not be empty, as calling an empty std::function
    // throws.
    button->addAction(ui::ControlEvent::TouchUpInside, [action = std::move(action)](ui::Control&) { action(); });
    return button;
}

}  // namespace comments_layout
