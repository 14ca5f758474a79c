#pragma once
// A table row saying the network is missing: a light grey hairline along the top of the content
// and the "icon_nointernet_down" picture as a button in its middle. Tapping the button reports
// the usage event "RefreshHomePage" (Object = Content) and then asks the delegate for the data.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"
#include "shell/NoNetWorkCellDelegate.h"

class NoNetWorkTableViewCell : public ui::TableViewCell {
public:
    explicit NoNetWorkTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                    std::string reuseIdentifier = {});

    NoNetWorkCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<NoNetWorkCellDelegate> delegate) { delegate_ = delegate; }
    const std::shared_ptr<ui::Button>& noNetWorkButton() const { return noNetWorkButton_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

private:
    void noNetWorkButtonAction();

    ui::WeakRef<NoNetWorkCellDelegate> delegate_;
    std::shared_ptr<ui::Button> noNetWorkButton_;
    std::shared_ptr<ui::View> lineView_;
};
