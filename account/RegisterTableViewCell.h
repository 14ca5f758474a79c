#pragma once
// The form row of the e-mail forms: an icon at the left and a text field filling the rest. It has
// no behaviour of its own; the screens configure it. New rows come from the interface file
// "RegisterTableViewCell" (the first object of this class there).
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

class RegisterTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kInterfaceFile = "RegisterTableViewCell";
    // The reuse identifier of every form row.
    static constexpr const char* kReuseIdentifier = "cardIdentifierDefault";

    RegisterTableViewCell();

    // A new row from the interface file (which gets this class on first use).
    static std::shared_ptr<RegisterTableViewCell> loadFromInterfaceFile();

    // Outlets: views of the row's content view.
    ui::ImageView& titleImage() const { return *titleImage_; }
    ui::TextField& inputTextField() const { return *inputTextField_; }

private:
    std::shared_ptr<ui::ImageView> titleImage_;
    std::shared_ptr<ui::TextField> inputTextField_;
};
