/*
 * Builds the header card in code under the shared cell file's registry and fills it with the
 * signed-out content. The registered builder sets the frames and creates the outlets, then calls
 * awakeFromNib, which styles them and adds a hidden bind button. showBindButton later places and
 * reveals that button, and its tap is passed on to the delegate.
 */
#include "account/UCHeaderTableViewCell.h"

#include "shell/CellInterfaceFile.h"
#include "shell/velloraImage.h"

UCHeaderTableViewCell::UCHeaderTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void UCHeaderTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerCell<UCHeaderTableViewCell>([](UCHeaderTableViewCell& cell) {
        cell.setFrame({0, 0, 320, kRowHeight});
        auto& content = cell.contentView();
        content.setFrame(cell.bounds());
        cell.bgImageView = std::make_shared<ui::ImageView>(cell.bounds());
        cell.userAvatarImageView = std::make_shared<ui::ImageView>(ui::Rect{15, 24.5, 60, 60});
        cell.UserNameLabel = std::make_shared<ui::Label>(ui::Rect{87, 30, 200, 21});
        cell.SubtitleLabel = std::make_shared<ui::Label>(ui::Rect{87, 58, 200, 18});
        content.addSubview(cell.bgImageView);
        content.addSubview(cell.userAvatarImageView);
        content.addSubview(cell.UserNameLabel);
        content.addSubview(cell.SubtitleLabel);
        // Has to come last: awakeFromNib dereferences all four outlets made above.
        cell.awakeFromNib();
    });
}

std::shared_ptr<UCHeaderTableViewCell> UCHeaderTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<UCHeaderTableViewCell>();
}

void UCHeaderTableViewCell::awakeFromNib() {
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bgImageView->setBackgroundColor(ui::Color::clear());
    bgImageView->setImage(ui::Image::named("user_bg"));
    bgImageView->setContentMode(ui::ContentMode::ScaleAspectFill);

    const auto portrait = velloraImage::userPortraitImage();
    auto& avatar = *userAvatarImageView;
    avatar.setImage(portrait);
    // Half the portrait's own width, or half the view's when there is no portrait: 60 / 2 = 30.
    avatar.setCornerRadius((portrait ? portrait->size().width : avatar.width()) / 2);
    avatar.setBorderWidth(2);
    avatar.setBorderColor(ui::Color::whiteColor());
    avatar.setContentMode(ui::ContentMode::ScaleAspectFill);
    avatar.setClipsToBounds(true);

    UserNameLabel->setText(kSignedOutName);
    SubtitleLabel->setText(kSignedOutSubtitle);

    visitorCompleteButton = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    auto& button = *visitorCompleteButton;
    button.titleLabel().setFont(ui::Font::systemFont(14));
    button.setCornerRadius(10);
    button.setBackgroundColor(ui::Color::rgb255(241, 235, 205));
    button.setTitleColor(ui::Color::rgb255(172, 100, 11));
    button.setTitle("绑定账号");
    button.setHidden(true);
    // The delegate is looked up at the tap, so one set after the card was built is heard; without
    // one the tap does nothing.
    button.addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* delegate = delegate_.get()) delegate->visitorCompleteAction();
    });
    contentView().addSubview(visitorCompleteButton);
}

void UCHeaderTableViewCell::showBindButton(const std::string& title) {
    visitorCompleteButton->setTitle(title);
    // Computed from the outlets' frames at the time of the call. With the frames of the builder, x
    // is 15 + 60 + 12 = 87, in line with the name's left edge, and y is 30 + 21 + 10 = 61.
    visitorCompleteButton->setFrame({userAvatarImageView->right() + 12, UserNameLabel->bottom() + 10, 82, 24});
    visitorCompleteButton->setHidden(false);
}
