#pragma once
// The feedback list's row while there is no thread: six centred lines inviting feedback, the last
// with the support e-mail address.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class NoOpinionTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kSupportPrefix = "技术支持邮箱：";

    NoOpinionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::vector<std::shared_ptr<ui::Label>>& lineLabels() const { return lines_; }

private:
    std::vector<std::shared_ptr<ui::Label>> lines_;
};
