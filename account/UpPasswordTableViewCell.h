#pragma once
// A row of the new password and its repetition in the password change: a title at the left and a
// text field filling the rest. Taken from the shared cell file "Vellora".
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

class UpPasswordTableViewCell : public ui::TableViewCell {
public:
    // The identifier the cell file gives the row.
    static constexpr const char* kReuseIdentifier = "cardIdentifierDefault";

    using ui::TableViewCell::TableViewCell;
    static void registerInInterfaceFile();
    static std::shared_ptr<UpPasswordTableViewCell> loadFromInterfaceFile();

    // Outlets of the cell file.
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TextField> inputTextField;
};
