/*
 * Lists what can be watched offline: entries from the engine's store, grouped by subject or by
 * unit, then those of an older finished list, with head rows for the sign-in or the queue above
 * them. appear() picks the screen's form at each showing, and rebuildLists() reads the lists and
 * the queue count that the table methods work from. A row number becomes an entry number by taking
 * off headRows(), and an older-list index by also taking off the size of dbDownloadedVideoArray_.
 * Deletions come by swipe or through editor_, and both must keep lists and table in step.
 */
#include "download/OfflineDownloadViewController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "core/db/DownloadedVideoDao.h"
#include "download/CachingTableViewCell.h"
#include "download/DownVideoTableViewCell.h"
#include "download/DownloadEngine.h"
#include "download/DownloadedListViewController.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/DownloadSubjectTableViewCell.h"
#include "download/DownloadedUnitViewController.h"
#include "download/DownloadedVideoViewController.h"
#include "download/DownloadingViewController.h"
#include "download/NoLoginTableViewCell.h"
#include "download/OfflineMigration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/UsageEvent.h"
#include "shell/ZRKeys.h"
#include "platform/media/MoviePlayerViewController.h"
#include "shell/ZRMessageImageView.h"
#include "shell/ZRPages.h"

using foundation::Json;

namespace {

constexpr const char* kQueueIdentifier = "downOperateionIdentifierDefault";
constexpr const char* kOfflineSubjectIdentifier = "dlSubjectIdentifier";
constexpr const char* kOlderIdentifier = "cardIdentifierDefault";
constexpr const char* kNoLoginIdentifier = "NoLoginIdentifier";

double screenHeight() { return ui::Application::shared().applicationFrame().height; }

bool hasSubject(const DownVideoModel& entry) { return entry.subject_id && !entry.subject_id->empty(); }

// Tells whether two group entries stand for the same row after the lists were read again. If
// either has a subject, id and name must both match. Otherwise the unit ids decide, absent
// counting as empty, and the grade name matters only when both are empty: two entries without a
// unit id but with grades "A" and "B" differ, while two with unit id "7" are the same whatever
// their grades.
bool sameEntry(const DownVideoModel& a, const DownVideoModel& b) {
    if (hasSubject(a) || hasSubject(b)) return a.subject_id == b.subject_id && a.subject_name == b.subject_name;
    if (a.unit_id.value_or("") != b.unit_id.value_or("")) return false;
    return !a.unit_id.value_or("").empty() || a.grade_name.value_or("") == b.grade_name.value_or("");
}

}  // namespace

std::shared_ptr<OfflineDownloadViewController> OfflineDownloadViewController::createOffineDownladView() {
    return std::make_shared<OfflineDownloadViewController>();
}

OfflineDownloadViewController::OfflineDownloadViewController()
    : migration_(std::make_shared<OfflineMigration>(*this)),
      udDownloadedVideoArray_(std::make_unique<Json>(Json::array())) {}

OfflineDownloadViewController::~OfflineDownloadViewController() = default;

ui::TableView& OfflineDownloadViewController::DownloadTableView() {
    auto& table = *tableView();
    // Applied on every call, so the table follows the view's present height: a view 568 high gives
    // a table of 550.
    table.setRowHeight(90);
    auto frame = table.frame();
    frame.height = view().bounds().height - 18;
    table.setFrame(frame);
    return table;
}

// True when the sign-in row is the whole screen: no engine is installed, or it holds no queue for
// anyone. A true islogin() is taken here as nobody being signed in, as the rows chosen from it
// show. While a queue is held, the login row shares the table with the downloaded entries instead.
bool OfflineDownloadViewController::loginOnly() const {
    if (!UserSession::islogin()) return false;
    const auto engine = DownloadEngine::installed();
    return !engine || engine->heldFor().empty();
}

// 0 in the login-only form as well, because numberOfRowsInSection answers 1 there without counting
// head rows.
std::int64_t OfflineDownloadViewController::loginRows() const { return UserSession::islogin() && !loginOnly() ? 1 : 0; }

std::size_t OfflineDownloadViewController::entryCount() const {
    // Group entries come first, then older ones: with 3 and 2 of them, entries 0 to 2 are groups
    // and entries 3 and 4 are older.
    return dbDownloadedVideoArray_.size() + udDownloadedVideoArray_->size();
}

void OfflineDownloadViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    DownloadTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    dbDownloadedVideoArray_.clear();
    *udDownloadedVideoArray_ = Json::array();

    DownloadedListEditor::Options options;
    options.editPage = "DownloadedVideoList";
    options.selectAllPage = "DownloadedVideoList";
    options.selectAllEvents = DownloadedListEditor::SelectAllEvents::SelectOrCancel;
    options.editEventOnEveryTap = true;
    options.deleteMessage = kDeleteMessage;
    options.firstEntryRow = [this] { return headRows(); };
    options.editingChanged = [this](bool editing) { editingChanged(editing); };
    options.prepareDeletion = [this](const std::vector<ui::IndexPath>& selected) { return prepareDeletion(selected); };
    // Must exist before layoutView(), which has it lay out the toolbar.
    editor_ = std::make_unique<DownloadedListEditor>(*this, std::move(options));

    if (!loginOnly()) layoutView();
    finishedObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        DownloadHasFinishedKey, [this](const foundation::Notification&) { videoHasDownloadNotification(); });
    editor_->observeForeground();
}

void OfflineDownloadViewController::layoutView() {
    deviceSpaceLabel_ = std::make_shared<ui::Label>();
    deviceSpaceLabel_->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    deviceSpaceLabel_->setTextColor(ui::Color::rgb255(148, 148, 148));
    deviceSpaceLabel_->setFont(ui::Font::systemFont(13));
    deviceSpaceLabel_->setTextAlignment(ui::TextAlignment::Center);
    view().addSubview(deviceSpaceLabel_);
    setStripY(screenHeight() - 114);
    editor_->layoutToolbar();
}

void OfflineDownloadViewController::setStripY(double y) {
    if (deviceSpaceLabel_) deviceSpaceLabel_->setFrame({0, y, view().bounds().width, 21});
}

void OfflineDownloadViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    appear();
}

void OfflineDownloadViewController::viewWillDisappear(bool animated) {
    ZRBaseTableViewController::viewWillDisappear(animated);
    editor_->originateAction();
}

void OfflineDownloadViewController::rebuildLists() {
    dbDownloadedVideoArray_.clear();
    *udDownloadedVideoArray_ = Json::array();
    downloadingCount_ = 0;
    const auto engine = DownloadEngine::installed();
    if (!engine) return;
    auto& stored = engine->storedVideos();
    // Subjects go in before the units without one, and the rest of the code treats both as one
    // list. A missing result from the store counts as empty.
    dbDownloadedVideoArray_ = stored.getDownloadedVideoSubjects().value_or(std::vector<DownVideoModel>{});
    for (auto& unit : stored.getDownloadedVideoUnitsWithoutSubject().value_or(std::vector<DownVideoModel>{}))
        dbDownloadedVideoArray_.push_back(std::move(unit));
    *udDownloadedVideoArray_ = engine->olderFinishedList();
    // Signed out, the queue waits for the sign-in: no row leads to it.
    downloadingCount_ = UserSession::islogin() ? 0 : engine->queue().size();
}

// Sets the screen up for its present sign-in state. The login-only form hides the strip, the
// overlay and the edit button and stops there. Otherwise the lists are rebuilt before anything
// that counts entries, since the overlay, the edit button and the header all depend on them.
void OfflineDownloadViewController::appear() {
    auto& table = DownloadTableView();
    if (loginOnly()) {
        if (deviceSpaceLabel_) deviceSpaceLabel_->setHidden(true);
        ZRMessageImageView::hideMSGForView(view(), true);
        editor_->removeEditButton();
        table.reloadData();
        return;
    }
    // Loaded signed out, the overview made only its login row: signed in since, it makes the rest
    // (the free-space strip, the edit mode's toolbar items) before it shows them.
    if (!deviceSpaceLabel_) layoutView();
    // Placed again for the window it comes back to: a landscape screen presented over the
    // overview in edit mode has the edit mode end, and the strip placed, in the turned window.
    setStripY(screenHeight() - 114);
    rebuildLists();
    // The queue counts here, so a screen with waiting videos but no finished one gets no empty
    // overlay.
    noDataActionWithCount(static_cast<std::int64_t>(entryCount() + downloadingCount_));
    // No entries means nothing to edit: the reload still draws the head rows, and the steps below,
    // which need entries, are skipped.
    if (entryCount() == 0) {
        table.reloadData();
        return;
    }
    editor_->makeEditButton();
    table.setEditing(false, true);
    if (!udDownloadedVideoArray_->empty()) {
        layoutTableHeaderView();
        table.setTableHeaderView(downloadedTableHeaderView_);
    } else {
        table.setTableHeaderView(nullptr);
    }
    if (auto* nav = navigationController()) nav->setToolbarHidden(true, false);
    usedSpaceAndfreeSpace();
    auto& defaults = foundation::UserDefaults::standard();
    if (defaults.boolForKey(IsTipUpdateKey) && !udDownloadedVideoArray_->empty()) {
        // Cleared and saved before the offer appears, so it comes up once for each time the flag
        // is set; while the older list is empty the flag is kept for a later appearance.
        defaults.setBool(IsTipUpdateKey, false);
        (void)defaults.synchronize();  // the store logs a failed write and retries it
        migration_->showUpdateOffer("AlertView");
    }
    table.reloadData();
}

void OfflineDownloadViewController::videoHasDownloadNotification() {
    rebuildLists();
    DownloadTableView().reloadData();
}

void OfflineDownloadViewController::noDataActionWithCount(std::int64_t count) {
    // Signed out, the login row is the screen's content (with the downloaded videos the engine
    // kept, when it holds the queue): no overlay covers it and takes its button's taps.
    if (count < 1 && !UserSession::islogin()) {
        ZRMessageImageView::showMSGAddedTo_ImageAddtext_animated(view(), kEmptyText, true);
    } else {
        ZRMessageImageView::hideMSGForView(view(), true);
    }
}

void OfflineDownloadViewController::usedSpaceAndfreeSpace() {
    if (!deviceSpaceLabel_) return;
    // Bytes divided by 1024 three times: 5368709120 free bytes give 5.00 in the text.
    const double free = static_cast<double>(static_cast<std::int64_t>(foundation::Sandbox::freeSpace())) *
                        (1.0 / 1024) * (1.0 / 1024) * (1.0 / 1024);
    char text[64];
    std::snprintf(text, sizeof text, "剩余%0.2fG可用", free);
    deviceSpaceLabel_->setText(text);
    deviceSpaceLabel_->setHidden(false);
}

void OfflineDownloadViewController::layoutTableHeaderView() {
    downloadedTableHeaderView_ = migration_->makePrompt(view().frame().width);
}

std::string OfflineDownloadViewController::getSubjectImageWithSubjectId(const std::string& subjectId) {
    // atoi gives 0 for text that is no number, which lands in the default like the ids without a
    // case: "3" gives icon_physics, while "7" and "abc" give icon_default, as does an entry
    // without a subject.
    const int id = std::atoi(subjectId.c_str());
    switch (id) {
    case 1: return "icon_math";
    case 2: return "icon_chemistry";
    case 3: return "icon_physics";
    case 4: return "icon_biology";
    case 5: return "icon_english";
    case 6: return "icon_chinese";
    case 9: return "icon_history";
    case 10: return "icon_geography";
    case 12: return "icon_politics";
    default: return "icon_default";
    }
}

std::string OfflineDownloadViewController::entryName(const DownVideoModel& entry) {
    // A subject entry answers with its own name, or an empty string if it has none; the others
    // take the first non-empty one of unit name and grade name, then the fixed fallback.
    if (hasSubject(entry)) return entry.subject_name.value_or("");
    for (const auto* name : {&entry.unit_name, &entry.grade_name})
        if (*name && !(*name)->empty()) return **name;
    return kNoCatalogueName;
}

// Reads the store afresh rather than a list kept here, so commitEditingStyle can call it again
// after a deletion to see what is left. Without a subject, unit id and grade name are passed
// together, because a group may have only the grade.
std::vector<DownVideoModel> OfflineDownloadViewController::videosOfEntry(const DownVideoModel& entry) {
    const auto engine = DownloadEngine::installed();
    if (!engine) return {};
    auto& stored = engine->storedVideos();
    return (hasSubject(entry) ? stored.getDownloadedVideoWithSubjectid(*entry.subject_id)
                              : stored.getDownloadedVideoWithoutSubjectWithUnitid(entry.unit_id.value_or(""),
                                                                                  entry.grade_name.value_or("")))
        .value_or(std::vector<DownVideoModel>{});
}

void OfflineDownloadViewController::playVideoAction(const std::string& path) {
    UsageEvent::send("PlayDownloaded");
    const std::string url = "file://" + path;
    foundation::log(" ------- url :" + url);
    // The player page comes from a factory that may be unset or may return none; the tap then ends
    // here, after the usage event was sent.
    auto movie = ZRPages::installed().moviePlayer ? ZRPages::installed().moviePlayer(url) : nullptr;
    if (!movie) return;
    movie->moviePlayer()->prepareToPlay();
    presentViewController(movie, true);
    movieObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kMoviePlayerPlaybackDidFinishNotification,
        [this](const foundation::Notification& n) { movieFinishedCallback(n); }, movie->moviePlayer().get());
}

void OfflineDownloadViewController::movieFinishedCallback(const foundation::Notification&) {
    movieObserver_ = {};
    if (presentedViewController()) dismissViewControllerAnimated(true);
}

void OfflineDownloadViewController::jumpLoginView() { ZRPages::installed().presentSignIn(*this); }

// --- Editing ---

void OfflineDownloadViewController::editingChanged(bool editing) {
    if (auto* tabs = tabBarController()) {
        auto& bar = tabs->tabBar();
        bar.setHeight(editing ? 0 : 49);
        // Leaving edit mode, a pushed overview keeps the bar hidden.
        if (editing)
            bar.setHidden(true);
        else
            showTabBarByStackDepth();
    }
    // On a screen 568 high the strip sits at 459 in edit mode and at 454 otherwise.
    setStripY(screenHeight() - (editing ? 109 : 114));
}

void OfflineDownloadViewController::saveOlderList() {
    if (const auto engine = DownloadEngine::installed()) engine->keepOlderFinishedList(*udDownloadedVideoArray_);
}

// Works in two steps. Now, while the rows still match the lists, the selected rows are turned into
// videos; the returned function does the deleting when it is run. It carries copies of the videos
// instead of row numbers, so a list rebuilt in between cannot point it at other entries.
std::function<void()> OfflineDownloadViewController::prepareDeletion(const std::vector<ui::IndexPath>& selected) {
    const std::int64_t q = headRows();
    const std::size_t subjects = dbDownloadedVideoArray_.size();
    std::vector<std::int64_t> entries;
    // Head rows and rows past the end are dropped: with one head row and 5 entries, row 3 becomes
    // entry 2, while rows 0 and 6 are left out.
    for (const auto& path : selected)
        if (path.row >= q && static_cast<std::size_t>(path.row - q) < entryCount()) entries.push_back(path.row - q);
    std::sort(entries.begin(), entries.end());
    // Each video with the older entry it belongs to ("" for a subject's).
    std::vector<std::pair<DownVideoModel, std::string>> videos;
    for (const auto entry : entries) {
        const auto index = static_cast<std::size_t>(entry);
        if (index < subjects) {
            for (const auto& v : videosOfEntry(dbDownloadedVideoArray_[index])) videos.emplace_back(v, "");
        } else {
            const DownVideoModel older = DownVideoModel::fromJson((*udDownloadedVideoArray_)[index - subjects]);
            videos.emplace_back(older, older.videoId.value_or(""));
        }
    }
    return [this, videos] {
        // What the table shows at this moment; the rows to remove are worked out against these
        // copies once the lists have changed.
        const auto before = dbDownloadedVideoArray_;
        const Json olderBefore = *udDownloadedVideoArray_;
        const std::int64_t q = headRows();
        std::set<std::string> olderGone;
        for (const auto& [video, older] : videos) {
            // An entry of the older list has its file alone; a stored video its file and its row.
            if (!older.empty()) {
                // Only when removeVideoFile reports success does the entry go into olderGone;
                // otherwise it keeps its place in the list and its row, and can be deleted later.
                if (DownloadFiles::removeVideoFile(video.videoId)) olderGone.insert(older);
            } else if (const auto engine = DownloadEngine::installed()) {
                (void)engine->removeStoredVideo(video.videoId);
            }
        }
        // The older list without the entries whose files went, then everything from storage.
        Json kept = Json::array();
        for (const auto& entry : olderBefore)
            if (!olderGone.count(DownloadEngine::olderEntryId(entry))) kept.push_back(entry);
        *udDownloadedVideoArray_ = kept;
        // Saved before rebuildLists(), which takes the older list back from the engine and would
        // otherwise bring the removed entries in again.
        saveOlderList();
        rebuildLists();

        // The rows of exactly the entries that left.
        std::vector<std::int64_t> gone;
        // A group that the store still returns, because some of its videos remain, keeps its row;
        // only groups without a match in the new list go.
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool stays = std::any_of(dbDownloadedVideoArray_.begin(), dbDownloadedVideoArray_.end(),
                                           [&](const DownVideoModel& s) { return sameEntry(s, before[i]); });
            if (!stays) gone.push_back(static_cast<std::int64_t>(i));
        }
        // Older entries follow the groups: with 2 groups, the older entry at index 1 is entry 3,
        // and under one head row it is table row 4.
        for (std::size_t i = 0; i < olderBefore.size(); ++i)
            if (olderGone.count(DownloadEngine::olderEntryId(olderBefore[i])))
                gone.push_back(static_cast<std::int64_t>(before.size() + i));
        auto& table = DownloadTableView();
        if (udDownloadedVideoArray_->empty()) table.setTableHeaderView(nullptr);
        // Single rows may be taken out only if the new count is exactly the old one less those
        // rows: 2 groups and 3 older entries with 2 gone must leave 3, under an unchanged number
        // of head rows. A table's row update fails when its counts do not add up, so in any other
        // case the whole table is reloaded.
        const bool matches = before.size() + olderBefore.size() - gone.size() == entryCount() && headRows() == q;
        if (matches) {
            // One update for them all: the data source already counts without every one of them.
            std::vector<ui::IndexPath> paths;
            for (const std::int64_t row : gone) paths.push_back(ui::IndexPath::forRow(row + q, 0));
            table.deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Automatic);
        } else {
            table.reloadData();
        }
        editor_->cancelEditState();
        if (entryCount() == 0) editor_->removeEditButton();
        noDataActionWithCount(static_cast<std::int64_t>(downloadingCount_ + entryCount()));
        usedSpaceAndfreeSpace();  // the room the deletion gave back
    };
}

// Deletes the one entry that was swiped. It leaves the lists only once its file is removed or the
// store has no video of it left, and the table row goes only with it; otherwise the row stays.
void OfflineDownloadViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                       const ui::IndexPath& indexPath) {
    UsageEvent::send("DeleteDownloaded");
    const std::int64_t entry = indexPath.row - headRows();
    if (entry < 0 || static_cast<std::size_t>(entry) >= entryCount()) return;
    const std::size_t subjects = dbDownloadedVideoArray_.size();
    bool left = false;
    if (static_cast<std::size_t>(entry) >= subjects) {
        const std::size_t index = static_cast<std::size_t>(entry) - subjects;
        const DownVideoModel older = DownVideoModel::fromJson((*udDownloadedVideoArray_)[index]);
        if (DownloadFiles::removeVideoFile(older.videoId)) {
            // The index is in range through the check on entry above. The shortened list must then
            // be handed to the engine, or the next rebuildLists() would bring the entry back.
            udDownloadedVideoArray_->erase(index);
            saveOlderList();
            left = true;
            if (udDownloadedVideoArray_->empty()) table.setTableHeaderView(nullptr);
        }
    } else {
        const DownVideoModel group = dbDownloadedVideoArray_[static_cast<std::size_t>(entry)];
        if (const auto engine = DownloadEngine::installed())
            for (const auto& v : videosOfEntry(group)) (void)engine->removeStoredVideo(v.videoId);
        // Asks the store again instead of relying on the removals: if one of 3 videos is still
        // there, the group and its row stay.
        if (videosOfEntry(group).empty()) {
            dbDownloadedVideoArray_.erase(dbDownloadedVideoArray_.begin() + entry);
            left = true;
        }
    }
    if (entryCount() == 0) editor_->removeEditButton();
    // Comes after the lists were shortened, because the table checks its rows against
    // numberOfRowsInSection when rows are deleted.
    if (left) table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    noDataActionWithCount(static_cast<std::int64_t>(downloadingCount_ + entryCount()));
    usedSpaceAndfreeSpace();
    DownloadedListViewController::logSwipeDeletion();
}

// --- Table ---

std::int64_t OfflineDownloadViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    if (loginOnly()) return 1;
    return static_cast<std::int64_t>(entryCount()) + headRows();
}

ui::TableViewCellPtr OfflineDownloadViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
    // Tested in the order the rows stand: login row, queue row, groups, older entries.
    // heightForRowAtIndexPath and didSelectRowAtIndexPath follow the same order and must be
    // changed along with this.
    if (loginOnly() || indexPath.row < loginRows()) {
        auto cell = std::dynamic_pointer_cast<NoLoginTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kNoLoginIdentifier));
        if (!cell) {
            cell = std::make_shared<NoLoginTableViewCell>(ui::TableViewCellStyle::Default, kNoLoginIdentifier);
            cell->setBackgroundColor(ui::Color::clear());
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->delegate = this;
        }
        return cell;
    }
    const std::int64_t q = headRows();
    if (indexPath.row < q) {
        auto cell =
            std::dynamic_pointer_cast<CachingTableViewCell>(table.dequeueReusableCellWithIdentifier(kQueueIdentifier));
        if (!cell) {
            cell = std::make_shared<CachingTableViewCell>(ui::TableViewCellStyle::Default, kQueueIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        cell->reloadDataWithCount(std::to_string(downloadingCount_));
        return cell;
    }
    // With one head row and 2 groups, row 2 is entry 1 and so a group, while row 3 is entry 2 and
    // so the first older one.
    const auto entry = static_cast<std::size_t>(indexPath.row - q);
    if (entry < dbDownloadedVideoArray_.size()) {
        auto cell = std::dynamic_pointer_cast<DownloadSubjectTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kOfflineSubjectIdentifier));
        if (!cell) {
            cell = std::make_shared<DownloadSubjectTableViewCell>(ui::TableViewCellStyle::Default,
                                                                  kOfflineSubjectIdentifier);
            auto selected = std::make_shared<ui::View>(cell->frame());
            selected->setBackgroundColor(ui::Color::whiteColor());
            cell->setSelectedBackgroundView(selected);
        }
        const auto& subject = dbDownloadedVideoArray_[entry];
        cell->imageView().setImage(ui::Image::named(getSubjectImageWithSubjectId(subject.subject_id.value_or(""))));
        cell->textLabel().setText(entryName(subject));
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<DownVideoTableViewCell>(table.dequeueReusableCellWithIdentifier(kOlderIdentifier));
    if (!cell) {
        cell = std::make_shared<DownVideoTableViewCell>(ui::TableViewCellStyle::Default, kOlderIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto selected = std::make_shared<ui::View>(cell->frame());
        selected->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectedBackgroundView(selected);
    }
    const std::size_t older = entry - dbDownloadedVideoArray_.size();
    if (older < udDownloadedVideoArray_->size())
        cell->reloadDataWithEntity(DownVideoModel::fromJson((*udDownloadedVideoArray_)[older]));
    return cell;
}

double OfflineDownloadViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The single row fills the view, which puts the centred login button in its middle.
    if (loginOnly()) return view().bounds().height;
    if (indexPath.row < loginRows()) return kLoginRowHeight;
    if (indexPath.row < headRows()) return kQueueRowHeight;
    const auto entry = static_cast<std::size_t>(indexPath.row - headRows());
    return entry < dbDownloadedVideoArray_.size() ? kSubjectRowHeight : kOlderRowHeight;
}

bool OfflineDownloadViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Head rows stand for no stored video, so they can be neither swiped away nor picked for
    // deletion.
    return !loginOnly() && indexPath.row >= headRows();
}

ui::TableViewCellEditingStyle OfflineDownloadViewController::editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                           const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

bool OfflineDownloadViewController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return true;
}

void OfflineDownloadViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (loginOnly()) return;
    const std::int64_t q = headRows();
    // In edit mode a tap marks an entry and opens nothing; a head row is unmarked at once, and the
    // editor then updates its delete colour.
    if (table.isEditing()) {
        if (indexPath.row < q) table.deselectRowAtIndexPath(indexPath, true);
        editor_->updateDeleteColour();
        return;
    }
    table.deselectRowAtIndexPath(indexPath, true);
    auto* nav = navigationController();
    if (indexPath.row < loginRows()) return;  // its button signs in
    if (indexPath.row < q) {
        if (nav) nav->pushViewController(DownloadingViewController::createDownloadingView(), true);
        return;
    }
    const auto entry = static_cast<std::size_t>(indexPath.row - q);
    if (entry < dbDownloadedVideoArray_.size()) {
        const auto& subject = dbDownloadedVideoArray_[entry];
        UsageEvent::send("ClickHasDownloadList", {{"subject_id", entryName(subject)}});
        std::shared_ptr<ui::ViewController> next;
        // A subject leads to its units, an entry without one straight to its videos, found by unit
        // id and grade name as in videosOfEntry().
        if (hasSubject(subject))
            next = DownloadedUnitViewController::createDownloadedUnitViewWithSubjectId(*subject.subject_id);
        else
            next = DownloadedVideoViewController::createDownloadedVideoViewWithoutSubject(
                subject.unit_id.value_or(""), subject.grade_name.value_or(""));
        next->setTitle(entryName(subject));
        next->setHidesBottomBarWhenPushed(true);
        if (nav) nav->pushViewController(next, true);
        return;
    }
    const std::size_t older = entry - dbDownloadedVideoArray_.size();
    if (older >= udDownloadedVideoArray_->size()) return;
    const DownVideoModel video = DownVideoModel::fromJson((*udDownloadedVideoArray_)[older]);
    const auto path = DownloadFiles::videoFilePath(video.videoId);
    if (!path) {
        foundation::log("play: no file can be named after the video id \"" + video.videoId.value_or("") + "\"");
        return;
    }
    playVideoAction(path->string());
}

void OfflineDownloadViewController::didDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (loginOnly()) return;
    if (indexPath.row < headRows())
        if (auto cell = table.cellForRowAtIndexPath(indexPath)) cell->setSelected(false, false);
    // Runs for entries too, as one selection fewer may leave none to delete.
    editor_->updateDeleteColour();
}
