#pragma once
// The placeholder row under a comment without replies: "还没有人回应ta呢，快去帮帮ta吧！". It has no
// height of its own; the owner gives it one.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class NoCommentTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kText = "还没有人回应ta呢，快去帮帮ta吧！";

    NoCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& noCommentLabel() const { return noCommentLabel_; }

private:
    void awakeFromNib();

    std::shared_ptr<ui::Label> noCommentLabel_;
};
