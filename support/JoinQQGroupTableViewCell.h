#pragma once
// One QQ group: its name, its number, a line along the bottom and a "加入" mark that takes no
// touches (a tap on it is a tap on the row).
#include <memory>

#include "core/records/QQGroupsEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class JoinQQGroupTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JoinGroupIdentifier";
    static constexpr double kRowHeight = 78;

    JoinQQGroupTableViewCell();

    void reloadQQGroupsCellWithEntity(const QQGroupsEntity& entity);
    void layoutSubviews() override;

    ui::Label& groupTitleLabel() const { return *groupTitleLabel_; }
    ui::Label& groupCountLabel() const { return *groupCountLabel_; }
    ui::Label& lineLabel() const { return *lineLabel_; }
    ui::Button& joinButton() const { return *joinButton_; }

private:
    std::shared_ptr<ui::Label> groupTitleLabel_, groupCountLabel_, lineLabel_;
    std::shared_ptr<ui::Button> joinButton_;
};
