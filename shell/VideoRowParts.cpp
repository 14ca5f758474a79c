/*
 * Builds and fills the pieces that the video rows have in common. The functions keep no state: the
 * two add functions attach a new label to the given content view and return it for the row to
 * keep.
 */
#include "shell/VideoRowParts.h"

#include <utility>

#include "platform/ui/Control.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

namespace VideoRowParts {

void dressThumbnail(ui::Button& thumbnail, std::function<void()> action) {
    thumbnail.setBorderWidth(0.5);
    thumbnail.setBorderColor(VelloraColor::VideoListImageBorderColor());
    thumbnail.setUserInteractionEnabled(false);
    thumbnail.addAction(ui::ControlEvent::TouchUpInside, [action = std::move(action)](ui::Control&) { action(); });
}

std::shared_ptr<ui::Label> addTitle(ui::View& content, int lines) {
    auto title = std::make_shared<ui::Label>();
    title->setTextColor(VelloraColor::LabelTitleColor());
    title->setFont(ui::Font::systemFont(15));
    title->setNumberOfLines(lines);
    title->setBackgroundColor(ui::Color::clear());
    content.addSubview(title);
    return title;
}

std::shared_ptr<ui::Label> addBottomLine(ui::View& content, double lift) {
    auto line = std::make_shared<ui::Label>();
    line->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(line);
    // Just the background of this empty label shows. With a lift of 0.5 in content 100 points high
    // it covers y 99 to 99.5.
    line->pin().left(content).right(content).bottom(content, lift).height(0.5);
    return line;
}

void showPicture(ui::Button& thumbnail, const std::optional<std::string>& image) {
    // A missing image still makes the call; skipping it would leave a reused row with its previous
    // picture.
    thumbnail.setImageWithURL(image.value_or(""), ui::ControlState::Normal, velloraImage::placeholderSImage());
}

}  // namespace VideoRowParts
