#pragma once
// The home page's subscribe row: one full-width yellow text button between two hairlines, leading
// to the followed-subjects editor (or the login screen).
#include <memory>
#include <string>

#include "browse/SubscribeButtonTableViewCellDelegate.h"
#include "core/records/HomeCategoryModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class SubscribeButtonTableViewCell : public ui::TableViewCell {
public:
    SubscribeButtonTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    // The button's text from the number of categories: fewer than 3 invite to subscribe first.
    void hasLoginOrNot(const HomeCategoryModel& model);
    // The button's action: asks the delegate to go on.
    void subscribeAction();
    // True when nobody is signed in.
    static bool islogin();

    const std::shared_ptr<ui::Button>& subscribeButton() const { return subscribeButton_; }
    const std::shared_ptr<ui::Label>& lineOneLabel() const { return lineOneLabel_; }
    const std::shared_ptr<ui::Label>& lineTowLabel() const { return lineTowLabel_; }

    SubscribeButtonTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<SubscribeButtonTableViewCellDelegate> delegate) { delegate_ = delegate; }

private:
    void layoutView();

    std::shared_ptr<ui::Button> subscribeButton_;
    std::shared_ptr<ui::Label> lineOneLabel_;
    std::shared_ptr<ui::Label> lineTowLabel_;
    ui::WeakRef<SubscribeButtonTableViewCellDelegate> delegate_;
};
