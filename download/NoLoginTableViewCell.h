#pragma once
// The offline overview's only row while nobody is signed in: "登录后才可以查看课程哦" above a
// yellow "登录" button, which sends ClickToLogin and tells the delegate.
#include <memory>
#include <string>

#include "download/NoLoginTableViewCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class NoLoginTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kTip = "登录后才可以查看课程哦";

    explicit NoLoginTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::string reuseIdentifier = {});

    void awakeFromNib();
    void loginButtonAction();

    NoLoginTableViewCellDelegate* delegate = nullptr;  // the owning screen, which outlives the row
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }

private:
    std::shared_ptr<ui::Label> tipLabel_;
    std::shared_ptr<ui::Button> loginButton_;
};
