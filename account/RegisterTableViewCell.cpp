/*
 * Builds the shared form row in code, with an icon of fixed size at the left and a text field
 * taking the remaining width, and registers that construction as the content of the interface file
 * on first use.
 */
#include "account/RegisterTableViewCell.h"

#include "platform/ui/InterfaceFile.h"

namespace {
constexpr double kIconSide = 20;
constexpr double kCellMargin = 15;
}  // namespace

RegisterTableViewCell::RegisterTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    auto& content = contentView();
    const double h = kDefaultHeight;
    titleImage_ = std::make_shared<ui::ImageView>();
    titleImage_->setFrame({kCellMargin, (h - kIconSide) / 2, kIconSide, kIconSide});
    titleImage_->setContentMode(ui::ContentMode::Center);
    titleImage_->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    content.addSubview(titleImage_);

    // The field starts at 15 + 20 + 10 = 45 and stops 15 short of the right edge: a content width
    // of 320 gives it 260. The flexible width keeps both margins when the row is resized.
    const double x = kCellMargin + kIconSide + 10;
    inputTextField_ = std::make_shared<ui::TextField>(ui::Rect{x, 0, content.width() - x - kCellMargin, h});
    inputTextField_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    inputTextField_->setFont(ui::Font::systemFont(15));
    inputTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    inputTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    content.addSubview(inputTextField_);
}

std::shared_ptr<RegisterTableViewCell> RegisterTableViewCell::loadFromInterfaceFile() {
    auto cell = ui::InterfaceFile::load<RegisterTableViewCell>(kInterfaceFile);
    // Null means the class is not registered under this name yet; registering it and loading again
    // gives the first row, and later calls return here.
    if (cell) return cell;
    ui::InterfaceFile::registerClass<RegisterTableViewCell>(kInterfaceFile,
                                                            [] { return std::make_shared<RegisterTableViewCell>(); });
    return ui::InterfaceFile::load<RegisterTableViewCell>(kInterfaceFile);
}
