#pragma once
// A form row of a title at the left and a text field filling the rest: the current password of
// the password change and the e-mail of the recovery form. Taken from the shared cell file
// "Vellora"; the screens set the title, the field's text, tag, delegate and secure entry.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

class LoginTableViewCell : public ui::TableViewCell {
public:
    // The identifier the cell file gives the row.
    static constexpr const char* kReuseIdentifier = "oldCardIdentifierDefault";

    using ui::TableViewCell::TableViewCell;
    static void registerInInterfaceFile();
    static std::shared_ptr<LoginTableViewCell> loadFromInterfaceFile();

    // Outlets of the cell file.
    std::shared_ptr<ui::Label> titleLable;
    std::shared_ptr<ui::TextField> inputTextField;
};

namespace formrow {
// Lays out a titled form row in `cell`: a field (no capitals, no correction, a clear button while
// editing) across the row, 15 in from either edge, with the title, `titleWidth` wide, as its left
// view.
void layOutTitledField(ui::TableViewCell& cell, double titleWidth, std::shared_ptr<ui::Label>& title,
                       std::shared_ptr<ui::TextField>& field);
}  // namespace formrow
