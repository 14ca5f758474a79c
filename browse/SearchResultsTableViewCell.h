#pragma once
// The icon-and-text row of the search history and of search results: the icon at its own size, the
// text (at most two lines, cut with an ellipsis) beside it, and an inset bottom line that a screen
// may hide.
#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class SearchResultsTableViewCell : public ui::TableViewCell {
public:
    explicit SearchResultsTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                        std::string reuseIdentifier = {});

    void reloadVideoTitleWithString(const std::string& text, ui::ImagePtr image);

    const std::shared_ptr<ui::ImageView>& videoImage() const { return videoImage_; }
    const std::shared_ptr<ui::Label>& videoTitleLabel() const { return videoTitleLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::ImageView> videoImage_;
    std::shared_ptr<ui::Label> videoTitleLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
