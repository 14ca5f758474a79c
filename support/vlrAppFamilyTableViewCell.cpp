/*
 * Draws one application entry and passes taps on its button to a delegate. The constructor makes
 * the views once and layoutSubviews places them, while reloadDataWithEntity refills them for each
 * entry and picks the button's state. That state is kept in the button's tag, which
 * openButtonAction reads back, so the caption shown and the action reported come from the same
 * check.
 */
#include "support/vlrAppFamilyTableViewCell.h"

#include <cctype>

#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

vlrAppFamilyTableViewCell::vlrAppFamilyTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    appLogoImageView_ = std::make_shared<ui::ImageView>();
    appLogoImageView_->setCornerRadius(18);
    appLogoImageView_->setClipsToBounds(true);
    appLogoImageView_->setBorderWidth(0.5);
    appLogoImageView_->setBorderColor(VelloraColor::VideoListImageBorderColor());
    contentView().addSubview(appLogoImageView_);

    appNameLabel_ = std::make_shared<ui::Label>();
    appNameLabel_->setFont(ui::Font::systemFont(15));
    appNameLabel_->setTextColor(VelloraColor::LabelTitleColor());
    appNameLabel_->setBackgroundColor(ui::Color::clear());
    appNameLabel_->setNumberOfLines(0);
    contentView().addSubview(appNameLabel_);

    appDescriptionLabel_ = std::make_shared<ui::Label>();
    appDescriptionLabel_->setFont(ui::Font::systemFont(13));
    appDescriptionLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    appDescriptionLabel_->setNumberOfLines(2);
    appDescriptionLabel_->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(appDescriptionLabel_);

    // Ends at 79.5, which suits a row 80 high. It is added to the cell itself, not to the content
    // view, so it also runs below the accessory button.
    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 79, ui::Application::shared().portraitFrame().width, 0.5});
    lineLabel_->setBackgroundColor(ui::Color::rgb255(200, 200, 200));
    addSubview(lineLabel_);

    // Only the size matters here: the button joins the cell as its accessory view in
    // reloadDataWithEntity, and the cell positions it.
    openButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 51, 26});
    openButton_->titleLabel().setFont(ui::Font::systemFont(13));
    openButton_->setCornerRadius(3);
    openButton_->setClipsToBounds(true);
    openButton_->setBorderWidth(1);
    openButton_->setBorderColor(VelloraColor::themeYellowColor());
    // The action captures a plain `this`, so the button must not outlive the cell.
    openButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { openButtonAction(); });
}

void vlrAppFamilyTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto& content = contentView();
    // With a content view 80 high the logo starts at 10, the name spans 10 to 35 and the
    // description 35 to 71, both from x = 83. At a width of 250 the description gets 157; the
    // lower bound of 0 avoids a negative width in a narrow cell.
    appLogoImageView_->setFrame({13, (content.height() - 60) / 2, 60, 60});
    appNameLabel_->setFrame({appLogoImageView_->right() + 10, appLogoImageView_->top(), 170, 25});
    const double left = appNameLabel_->left();
    appDescriptionLabel_->setFrame({left, appNameLabel_->bottom(), std::max(0.0, content.width() - 10 - left), 36});
}

std::optional<std::string> vlrAppFamilyTableViewCell::schemeAddress(const std::optional<std::string>& skipCode) {
    if (!skipCode || skipCode->empty() || !std::isalpha(static_cast<unsigned char>(skipCode->front())))
        return std::nullopt;
    for (unsigned char c : *skipCode)
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return std::nullopt;
    return *skipCode + "://";
}

bool vlrAppFamilyTableViewCell::canOpen(const std::optional<std::string>& skipCode) {
    const auto address = schemeAddress(skipCode);
    return address && services::URLOpener::shared().canOpenURL(*address);
}

void vlrAppFamilyTableViewCell::reloadDataWithEntity(const AppFamilyEntity& entity) {
    appEntity = entity;
    appLogoImageView_->setImageWithURL(entity.app_logo.value_or(""), ui::Image::named("app_recommend_icon"));
    appNameLabel_->setText(entity.app_name.value_or(""));
    appDescriptionLabel_->setText(entity.app_description.value_or(""));
    setNeedsLayout();

    if (entity.download_url.value_or("") == services::Settings::current().appStoreId) {
        // A reused cell may still carry the button of its earlier entry, so it is taken off
        // explicitly.
        setAccessoryView(nullptr);
        return;
    }
    const auto theme = VelloraColor::themeYellowColor();
    // Both branches set background, title, title colour and tag, because the same button serves
    // one entry after another.
    if (canOpen(entity.skip_code)) {
        openButton_->setBackgroundColor(ui::Color::whiteColor());
        openButton_->setTitle(std::string("打开"));
        openButton_->setTitleColor(theme);
        openButton_->setTag(kOpen);
    } else {
        openButton_->setBackgroundColor(theme);
        openButton_->setTitle(std::string("安装"));
        openButton_->setTitleColor(ui::Color::whiteColor());
        openButton_->setTag(kInstall);
    }
    setAccessoryView(openButton_);
}

void vlrAppFamilyTableViewCell::openButtonAction() {
    // Does nothing once the listener is gone. The tag is kOpen or kInstall, so narrowing it loses
    // nothing.
    if (auto* listener = delegate.get())
        listener->openOrDownAppActionWithEntity(appEntity, static_cast<std::int32_t>(openButton_->tag()));
}
