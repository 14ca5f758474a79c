#pragma once
// The parts the video list rows share (VideoListTableViewCell, VideoTableViewCell): the bordered
// thumbnail, which takes no touches, the title in the rows' colour and the hairline along the bottom.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace VideoRowParts {

// Borders the thumbnail and lets a tap through to the row; its own action runs `action`.
void dressThumbnail(ui::Button& thumbnail, std::function<void()> action);
// A title of `lines` lines at most (0: any), added to `content`; the row pins it.
std::shared_ptr<ui::Label> addTitle(ui::View& content, int lines);
// A hairline across `content`, its bottom `lift` points above the content's.
std::shared_ptr<ui::Label> addBottomLine(ui::View& content, double lift);
// The video's picture on the thumbnail, the placeholder until it comes.
void showPicture(ui::Button& thumbnail, const std::optional<std::string>& image);

}  // namespace VideoRowParts
