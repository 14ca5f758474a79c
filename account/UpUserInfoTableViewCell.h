#pragma once
// The one row of the profile's text editor: a text field across the row. Taken from the shared
// cell file "Vellora".
#include <memory>

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

class UpUserInfoTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "upUserInfocardIdentifier";

    using ui::TableViewCell::TableViewCell;
    static void registerInInterfaceFile();
    static std::shared_ptr<UpUserInfoTableViewCell> loadFromInterfaceFile();

    std::shared_ptr<ui::TextField> inputTextField;
};
