/*
 * Shows a unit's videos in sections, lets the user tick those that are neither stored nor queued,
 * and hands the ticked ones to the download queue. The unit model set by the factory method feeds
 * the sections, rows and headers. Whether a video can be ticked is looked up anew through
 * isSelectable, while the ticks themselves are read from the table's selection. Each tick passes
 * through updateButtons, which keeps the toolbar's two buttons in step, and downloadAction turns
 * the selection into queued videos. The toolbar is built only when there is something to tick, so
 * its buttons may be null.
 */
#include "download/UnitDownloadViewController.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/UnitDownloadTableViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WeakRef.h"
#include "shell/SelectionToolbar.h"
#include "shell/VelloraColor.h"

namespace fs = std::filesystem;

// The model has to be in place before the screen appears: viewWillAppear looks through it to
// decide on the toolbar.
std::shared_ptr<UnitDownloadViewController> UnitDownloadViewController::createUnitDownloadViewWithUnitDetailModel(
    const UnitDetailModel& unitDetailModel) {
    auto screen = std::make_shared<UnitDownloadViewController>();
    screen->unitDetailModel_ = unitDetailModel;
    return screen;
}

void UnitDownloadViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle(kTitle);
    auto& table = unitDownloadTableView();
    table.setRowHeight(kRowHeight);
    table.setSectionFooterHeight(0.001);
    // The space figures are worked out once, at loading. Without a download folder the header is
    // null and the table starts with its first section.
    table.setTableHeaderView(createTableHeaderView());
    table.setBackgroundColor(ui::Color::rgb255(250, 250, 250));
    // The table stays in editing mode from the start, as ticking several rows is all it is used
    // for.
    table.setEditing(true, true);
    table.setAllowsMultipleSelectionDuringEditing(true);
}

void UnitDownloadViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    // Runs at each appearance, because videos may have been stored or queued since the last one.
    if (anySelectable()) layoutToolBar();
    if (auto* nav = navigationController()) {
        auto& bar = nav->navigationBar();
        // The attributes are read first and only their colour is replaced, so the title's other
        // settings survive.
        auto attributes = bar.titleTextAttributes();
        // A white tint (the video page leaves one) counts as none: white items would not show.
        const auto& barTint = bar.barTintColor();
        if (barTint && *barTint != ui::Color::whiteColor()) {
            bar.setTintColor(ui::Color::whiteColor());
            attributes.color = ui::Color::whiteColor();
        } else {
            bar.setTintColor(ui::Color::rgb255(146, 146, 146));
            attributes.color = VelloraColor::LabelTitleColor();
        }
        bar.setTitleTextAttributes(attributes);
    }
}

// --- Storage ---

bool UnitDownloadViewController::hasDownloadedVideoWithVideoId(const std::string& videoId) { return isStored(videoId); }

bool UnitDownloadViewController::hasDownloadingVideoWithVideoId(const std::string& videoId) {
    return isQueued(videoId);
}

// The one rule for what can be ticked: the row count, "全选" and the table's edit check all ask
// here, so they agree. A video without an id is looked up under the empty string.
bool UnitDownloadViewController::isSelectable(const VideoListModel& video) {
    const std::string id = video.video_id.value_or("");
    return !isStored(id) && !hasDownloadingVideoWithVideoId(id);
}

// Looks up every video of the unit in storage and queue; knowledge entries without a video list
// add nothing.
std::int64_t UnitDownloadViewController::canSelectedRowCount() {
    std::int64_t count = 0;
    if (!unitDetailModel_.knowledge_list) return 0;
    for (const auto& knowledge : *unitDetailModel_.knowledge_list) {
        if (!knowledge.video_list) continue;
        for (const auto& video : *knowledge.video_list)
            if (isSelectable(video)) ++count;
    }
    return count;
}

bool UnitDownloadViewController::anySelectable() {
    if (!unitDetailModel_.knowledge_list) return false;
    for (const auto& knowledge : *unitDetailModel_.knowledge_list) {
        if (!knowledge.video_list) continue;
        for (const auto& video : *knowledge.video_list)
            if (isSelectable(video)) return true;  // the first one tells: no look at every video
    }
    return false;
}

float UnitDownloadViewController::fileSizeAtPath(const fs::path& path) {
    return static_cast<float>(foundation::Sandbox::fileSize(path));
}

// --- Views ---

ui::ViewPtr UnitDownloadViewController::createTableHeaderView() {
    const fs::path folder = DownloadFiles::downloadFolder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return nullptr;
    float used = 0;
    // The error_code forms do not throw: a folder that cannot be read ends the walk, and the sum
    // keeps what was added up to then.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        used += fileSizeAtPath(it->path());
    }
    // Bytes become units of 1024 × 1024, and the free space units of 1024 × 1024 × 1024. With
    // 52428800 bytes used and 5368709120 free the text reads "已缓存50.0M,剩余5.00G可用".
    used *= 1.0f / 1048576.0f;
    const double free =
        static_cast<double>(static_cast<std::int64_t>(foundation::Sandbox::freeSpace())) / 1024 / 1024 / 1024;
    char text[96];
    std::snprintf(text, sizeof text, "已缓存%.1fM,剩余%0.2fG可用", static_cast<double>(used), free);

    const double width = ui::Application::shared().portraitFrame().width;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 19});
    header->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    cacheLabel_ = std::make_shared<ui::Label>();
    cacheLabel_->setFont(ui::Font::systemFont(10));
    cacheLabel_->setTextColor(ui::Color::rgb255(149, 149, 149));
    cacheLabel_->setText(text);
    header->addSubview(cacheLabel_);
    cacheLabel_->pin().center(*header);
    return header;
}

// Can run repeatedly: the toolbar of an earlier appearance is taken off before a new one is built,
// so they do not pile up. The navigation controller's own toolbar is hidden, as this one takes the
// foot of the page.
void UnitDownloadViewController::layoutToolBar() {
    auto* nav = navigationController();
    if (nav) nav->setToolbarHidden(true, true);
    if (toolBar_) toolBar_->removeFromSuperview();
    // The screen holds the buttons and the buttons hold these actions, so a strong reference here
    // would keep the screen alive for good.
    const auto weak = ui::weakSelf(this);

    multipleChoiceBtn_ = SelectionToolbar::outlineButton("全选", ui::Color::whiteColor());
    multipleChoiceBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->multipleChoiceAction();
    });

    downloadButton_ = SelectionToolbar::actionButton("开始缓存");
    downloadButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->downloadAction();
    });

    auto& page = view();
    toolBar_ = std::make_shared<ui::Toolbar>();
    toolBar_->setBackgroundColor(ui::Color::whiteColor());
    toolBar_->setBarStyle(ui::BarStyle::Default);
    toolBar_->setAutoresizingMask(ui::FlexibleTopMargin);
    const auto space = [] { return ui::BarButtonItem::flexibleSpace(); };
    toolBar_->setItems({space(), ui::BarButtonItem::withCustomView(multipleChoiceBtn_), space(),
                        ui::BarButtonItem::withCustomView(downloadButton_), space()},
                       true);
    page.addSubview(toolBar_);
    toolBar_->pin().left(page).right(page).bottom(page).height(kToolBarHeight);
    // The frame states the same place as the pins, so the toolbar has its position before the next
    // layout pass.
    toolBar_->setFrame({0, page.height() - kToolBarHeight, page.width(), kToolBarHeight});
    // The last rows scroll clear of the toolbar that lies over the table's foot.
    auto& table = unitDownloadTableView();
    ui::EdgeInsets inset = table.contentInset();
    // Assigned rather than added, so building the toolbar again does not widen the inset; the
    // other three sides keep their values.
    inset.bottom = kToolBarHeight;
    table.setContentInset(inset);
}

ui::ViewPtr UnitDownloadViewController::layoutSectionViewWithKnowledgeName(const std::string& knowledgeName) {
    auto section = std::make_shared<ui::View>();
    auto label = std::make_shared<ui::Label>();
    label->setText(knowledgeName);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(ui::Color::rgb255(68, 68, 68));
    section->addSubview(label);
    // A long name is cut with "…" 15 points before the edge, as it starts 15 points in.
    label->pin().left(*section, 15).right(*section, 15).centerY(*section);
    return section;
}

// --- Ticks ---

void UnitDownloadViewController::updateButtons() {
    auto& table = unitDownloadTableView();
    const auto ticked = static_cast<std::int64_t>(table.indexPathsForSelectedRows().size());
    // Both buttons are tested because they do not exist until layoutToolBar has run.
    if (downloadButton_) SelectionToolbar::showTicked(*downloadButton_, ticked > 0);
    if (!multipleChoiceBtn_) return;
    // With four videos that can be ticked, three ticks leave the button at "全选" and the fourth
    // turns it to "取消全选".
    const bool all = ticked >= canSelectedRowCount();
    multipleChoiceBtn_->setSelected(all);
    multipleChoiceBtn_->setTitle(all ? "取消全选" : "全选");
}

void UnitDownloadViewController::multipleChoiceAction() {
    auto& table = unitDownloadTableView();
    // The button's own state decides the direction. With two of four ticked it is not selected, so
    // a tap ticks the remaining two; only from the fully ticked state does a tap clear them.
    const bool selecting = !multipleChoiceBtn_->isSelected();
    for (std::int64_t s = 0; s < numberOfSectionsInTableView(table); ++s) {
        for (std::int64_t r = 0; r < numberOfRowsInSection(table, s); ++r) {
            const auto path = ui::IndexPath::forRow(r, s);
            const VideoListModel* video = videoAt(path);
            // Stored and queued rows are passed by, so "全选" cannot bring them into the selection
            // that downloadAction reads.
            if (!video || !isSelectable(*video)) continue;
            if (selecting)
                table.selectRowAtIndexPath(path, false, ui::TableViewScrollPosition::None);
            else
                table.deselectRowAtIndexPath(path, false);
        }
    }
    // The loop has just treated all the rows that can be ticked alike, so the button's state
    // follows from `selecting` without counting them again.
    multipleChoiceBtn_->setSelected(selecting);
    multipleChoiceBtn_->setTitle(selecting ? "取消全选" : "全选");
    const bool ticked = !table.indexPathsForSelectedRows().empty();
    if (downloadButton_) SelectionToolbar::showTicked(*downloadButton_, ticked);
}

// Queues the ticked videos, writes the defaults, then starts the waiting downloads, in that order.
// It ends in one of two ways: back to the previous screen, or staying here with a message if an id
// was turned down.
void UnitDownloadViewController::downloadAction() {
    auto& table = unitDownloadTableView();
    const auto ticked = table.indexPathsForSelectedRows();
    if (ticked.empty()) return;
    bool refused = false;
    std::vector<VideoListModel> videos;
    videos.reserve(ticked.size());
    for (const auto& path : ticked) {
        const VideoListModel* video = videoAt(path);
        // A path that no longer leads to a video is left out instead of stopping the rest.
        if (!video) continue;
        foundation::log("正在缓存的视频标题: " + video->video_title.value_or("") + " , " +
                        video->video_id.value_or(""));
        // The flag only chooses how the method ends; the video stays in the list that is handed
        // on, and the others are not held up by it.
        if (!DownloadedVideoDao::isSafeVideoId(video->video_id.value_or(""))) refused = true;
        videos.push_back(*video);
    }
    readyDownloadVideoModelsWithVideoListModels(videos);
    // The videos queued are on disk before the screen acknowledges them by leaving.
    (void)foundation::UserDefaults::standard().writeNow();
    beginWaitingDownload();
    if (refused) {
        // The screen stays, saying why, with the videos it queued no longer tickable.
        table.reloadData();
        return userInteractionSolution(DownloadEngine::kCannotCache);
    }
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// --- Table ---

const VideoListModel* UnitDownloadViewController::videoAt(const ui::IndexPath& indexPath) const {
    // A missing list, or a section or row outside it, gives nullptr, which the callers test for.
    // The sign is checked before the cast, as a negative index would turn into a huge unsigned
    // one.
    const auto& sections = unitDetailModel_.knowledge_list;
    if (!sections || indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= sections->size()) {
        return nullptr;
    }
    const auto& videos = (*sections)[static_cast<std::size_t>(indexPath.section)].video_list;
    if (!videos || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= videos->size()) return nullptr;
    // Points into unitDetailModel_, so it holds only while that model is unchanged; downloadAction
    // copies the videos it keeps.
    return &(*videos)[static_cast<std::size_t>(indexPath.row)];
}

std::int64_t UnitDownloadViewController::numberOfSectionsInTableView(ui::TableView&) {
    return unitDetailModel_.knowledge_list ? static_cast<std::int64_t>(unitDetailModel_.knowledge_list->size()) : 0;
}

// Answers with the same bounds as videoAt, so each row counted here leads to a video there.
std::int64_t UnitDownloadViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto& sections = unitDetailModel_.knowledge_list;
    if (!sections || section < 0 || static_cast<std::size_t>(section) >= sections->size()) return 0;
    const auto& videos = (*sections)[static_cast<std::size_t>(section)].video_list;
    return videos ? static_cast<std::int64_t>(videos->size()) : 0;
}

ui::TableViewCellPtr UnitDownloadViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<UnitDownloadTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<UnitDownloadTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        // A white background for the selected state keeps a ticked row from being tinted; the tick
        // alone marks it. It is set once, when the cell is made, and stays with it through reuse.
        auto selected = std::make_shared<ui::View>(cell->frame());
        selected->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectedBackgroundView(selected);
    }
    if (const VideoListModel* video = videoAt(indexPath)) {
        const std::string id = video->video_id.value_or("");
        const bool stored = isStored(id);
        // Stored wins over queued, and the queue is not searched for a video that is already
        // stored.
        const bool queued = !stored && hasDownloadingVideoWithVideoId(id);
        cell->reloadUnitDownloadCellWithVideoListModel_HasLoca_IsDownloading(*video, stored, queued);
    }
    return cell;
}

double UnitDownloadViewController::heightForHeaderInSection(ui::TableView&, std::int64_t) {
    return kSectionHeaderHeight;
}

// A thousandth of a point leaves no visible gap between sections.
double UnitDownloadViewController::heightForFooterInSection(ui::TableView&, std::int64_t) { return 0.001; }

ui::ViewPtr UnitDownloadViewController::viewForHeaderInSection(ui::TableView&, std::int64_t section) {
    const auto& sections = unitDetailModel_.knowledge_list;
    if (!sections || section < 0 || static_cast<std::size_t>(section) >= sections->size()) return nullptr;
    return layoutSectionViewWithKnowledgeName(
        (*sections)[static_cast<std::size_t>(section)].knowledge_name.value_or(""));
}

// Rows that cannot be edited get no selection circle, which is why the cell indents their titles
// itself.
bool UnitDownloadViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const VideoListModel* video = videoAt(indexPath);
    return video && isSelectable(*video);
}

bool UnitDownloadViewController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return true;
}

std::optional<ui::IndexPath> UnitDownloadViewController::willSelectRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& indexPath) {
    // Reads the cell's touch setting, which the reload turned off for stored and queued videos,
    // and so saves a storage look-up. Where the table has no cell for the row, the selection is
    // let through.
    auto cell = table.cellForRowAtIndexPath(indexPath);
    if (cell && !cell->isUserInteractionEnabled()) return std::nullopt;
    return indexPath;
}

// Ticking and unticking both recount the whole selection, so the buttons do not depend on which
// row changed.
void UnitDownloadViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { updateButtons(); }

void UnitDownloadViewController::didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { updateButtons(); }
