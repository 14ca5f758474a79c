#pragma once
// The video rows of the favourites and the study history. Each row position gets one
// VideoTableViewCell, built on first demand and kept until the next list; deleting rows takes
// their cells along, so a kept cell always shows its own row's video. Also the row action both
// lists share: opening the video page.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"

class VideoTableViewCell;
namespace ui {
class ViewController;
}

class KeptVideoRows {
public:
    using Setup = std::function<void(VideoTableViewCell&)>;

    // The kept cell of `row`, or a new row from the shared cell file, set up, filled with
    // `entity`, 80 high, and kept.
    std::shared_ptr<VideoTableViewCell> cellForRow(std::size_t row, const VideoEntity& entity, const Setup& setup);
    // The kept cell of `row`, if built.
    std::shared_ptr<VideoTableViewCell> keptCell(std::size_t row) const;
    void clear() { cells_.clear(); }
    // Drops the cells of `rows` (positions before the deletion); later cells move up.
    void eraseRows(std::vector<std::size_t> rows);

    // The event ChooseVideo {"CurrentView": currentView}, then the video page pushed with the tab
    // bar hidden.
    static void openVideoPage(ui::ViewController& from, const VideoEntity& entity, const std::string& currentView);

private:
    std::vector<std::shared_ptr<VideoTableViewCell>> cells_;
};
