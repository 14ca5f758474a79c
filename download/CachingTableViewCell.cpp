/*
 * Builds the row's views once, in the constructor, and later changes just the count text and its
 * colours. Each view is added to the content view before it is pinned against its neighbours.
 */
#include "download/CachingTableViewCell.h"

#include "platform/foundation/Expand.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "shell/VelloraColor.h"

CachingTableViewCell::CachingTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void CachingTableViewCell::layoutView() {
    auto& content = contentView();

    iconView_ = std::make_shared<ui::ImageView>(ui::Image::named("icon_downloading"));
    iconView_->setClipsToBounds(true);
    // Without a picture the size is 0 by 0, so the view and its corner radius shrink to nothing.
    const ui::Size icon = iconView_->image() ? iconView_->image()->size() : ui::Size{0, 0};
    // Half the width as radius makes a square icon round.
    iconView_->setCornerRadius(icon.width / 2);
    content.addSubview(iconView_);
    iconView_->pin().left(content, 15).centerY(content).size(icon);

    captionLabel_ = std::make_shared<ui::Label>();
    captionLabel_->setText(kCaption);
    captionLabel_->setFont(ui::Font::systemFont(17));
    captionLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(captionLabel_);
    captionLabel_->pin().rightOf(*iconView_, 15).top(content, 12).size({182, 21});

    taskCountLabel_ = std::make_shared<ZRLabel>();
    taskCountLabel_->setFont(ui::Font::systemFont(10));
    content.addSubview(taskCountLabel_);
    taskCountLabel_->pin().left(*captionLabel_).below(*captionLabel_, 10).size({182, 21});

    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 69, ui::Application::shared().portraitFrame().width, 0.5});
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
}

void CachingTableViewCell::reloadDataWithCount(const std::string& count) {
    taskCountLabel_->setText(count + "个任务");
    // The colour ranges count UTF-16 units. For "12" the digits cover 0 to 2 and get the yellow;
    // the three characters after them start at 2.
    const auto digits = static_cast<std::int64_t>(text::utf16Length(count));
    taskCountLabel_->setColor(VelloraColor::themeYellowColor(), 0, digits);
    taskCountLabel_->setColor(VelloraColor::LabelTitleColor(), digits, 3);
}
