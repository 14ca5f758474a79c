#include "account/AccountFormSupport.h"

#include "account/RegisterTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "shell/velloraImage.h"

namespace AccountFormSupport {

std::shared_ptr<RegisterTableViewCell> dequeueFormRow(ui::TableView& table, const ui::IndexPath& indexPath,
                                                      ui::WeakRef<ui::TextFieldDelegate> delegate,
                                                      const ui::ImagePtr& titleImage) {
    auto cell = std::dynamic_pointer_cast<RegisterTableViewCell>(
        table.dequeueReusableCellWithIdentifier(RegisterTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = RegisterTableViewCell::loadFromInterfaceFile();
        cell->inputTextField().setDelegate(delegate);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    auto& field = cell->inputTextField();
    field.setTag(indexPath.row);
    field.setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    cell->titleImage().setImage(titleImage);
    return cell;
}

void returnPressed(ui::TableView& table, ui::TextField& field, const std::function<void()>& submit) {
    if (field.returnKeyType() != ui::ReturnKeyType::Done) {
        if (auto* password = formRow(table, 0, 1)) password->inputTextField().becomeFirstResponder();
    } else {
        submit();
        field.resignFirstResponder();
    }
}

RegisterTableViewCell* formRow(ui::TableView& table, std::int64_t section, std::int64_t row) {
    return dynamic_cast<RegisterTableViewCell*>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)).get());
}

std::string fieldText(ui::TableView& table, std::int64_t row) {
    auto* cell = formRow(table, 0, row);
    return cell ? cell->inputTextField().text() : std::string();
}

void resignFields(ui::TableView& table) {
    for (std::int64_t row = 0; row < 2; ++row)
        if (auto* cell = formRow(table, 0, row)) cell->inputTextField().resignFirstResponder();
}

void scrollTable(ui::TableView& table, double offset) {
    ui::View::animate(0.3, [&table, offset] { table.setContentOffset({0, offset}); });
}

ui::ViewPtr makeLogoHeader(double width) {
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 110});
    header->setBackgroundColor(ui::Color::clear());
    auto logo = std::make_shared<ui::ImageView>(velloraImage::moreLogoImage());
    logo->setFrame({(width - logo->width()) / 2, 20, logo->width(), logo->height()});
    header->addSubview(logo);
    return header;
}

std::shared_ptr<ui::Button> makeFilledButton(const std::string& title, const ui::Color& background,
                                             const ui::Rect& frame) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundColor(background);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    return button;
}

std::shared_ptr<ui::Button> makeRegisterLink() {
    auto arrow = ui::Image::named("jiantou_right");
    const ui::Size arrowSize = arrow ? arrow->size() : ui::Size{};
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, arrowSize.width + 140, arrowSize.height});
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle("没有账号,立即注册");
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setTitleColor(ui::Color::rgb255(34, 34, 34));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    button->setImage(arrow);
    button->setTitleEdgeInsets({0, -arrowSize.width, 0, 0});
    button->setImageEdgeInsets({0, 140, 0, 0});
    return button;
}

}  // namespace AccountFormSupport
