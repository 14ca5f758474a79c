/*
 * Builds a fixed, unselectable row of grey text at construction; nothing is filled in later, so
 * the support address is the one the settings hold when the cell is made.
 */
#include "support/NoOpinionTableViewCell.h"

#include "platform/services/Settings.h"
#include "platform/ui/Application.h"

NoOpinionTableViewCell::NoOpinionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = ui::Application::shared().portraitFrame().width;
    struct Line {
        std::string text;
        double gap;  // above the line, from the bottom of the one before
    };
    // Gaps add to the running top: the first line starts at 88, the next three touch, and the last
    // two each stand 19 lower.
    const Line lines[] = {{"如果你遇到了BUG程序错误，", 88},
                          {"如果你有想要学习的课程需求，", 0},
                          {"如果你有好的IDEA，", 0},
                          {"如果你想吐槽一下应用，", 0},
                          {"都请告诉我们，我们只是单纯地想把应用做好。", 19},
                          {kSupportPrefix + services::Settings::current().supportEmail, 19}};
    double top = 0;
    for (const auto& line : lines) {
        auto label = std::make_shared<ui::Label>();
        label->setFont(ui::Font::systemFont(12));
        label->setTextColor(ui::Color::rgb255(153, 153, 153));
        label->setText(line.text);
        // The label must be fitted before it is placed, because centring needs its natural width.
        label->sizeToFit();
        const ui::Size size = label->frame().size();
        top += line.gap;
        label->setFrame({(width - size.width) / 2, top, size.width, size.height});
        // Both side margins flex, so a line stays centred if the content view changes width.
        label->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
        top += size.height;
        contentView().addSubview(label);
        lines_.push_back(label);
    }
}
