// The console's download commands: "cache VIDEO" (the video page's cache button tapped once its
// details came, and what became of the video), the "downloads" listing and "await downloads".
#include "app/AppConsole.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"
#include "shell/ZRAlertView.h"
#include "video/VideoDetailFunctionTableViewCell.h"
#include "video/VideoDetailViewController.h"

namespace {

// A card alert on show anywhere over the window (the page lays its cards over the whole screen).
ZRAlertView* shownCard(ui::View& view) {
    if (view.isHidden() || view.alpha() <= 0.5) return nullptr;
    if (auto* card = dynamic_cast<ZRAlertView*>(&view)) return card;
    for (const auto& sub : view.subviews())
        if (auto* card = shownCard(*sub)) return card;
    return nullptr;
}

}  // namespace

void AppConsole::cacheVideo(const std::string& videoId) {
    auto* nav = ui::Driver::topNavigationController();
    std::shared_ptr<VideoDetailViewController> page;
    if (auto* shown = dynamic_cast<VideoDetailViewController*>(ui::Driver::topViewController());
        shown && shown->currentVideoEntity().video_id == videoId) {
        page = std::static_pointer_cast<VideoDetailViewController>(shown->shared_from_this());
    } else {
        VideoEntity video;
        video.video_id = videoId;
        page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(video);
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(page, true);
    }
    watchCache(page, videoId, CacheStart::Untapped, 0);
}

// Waits for the page's details, taps its cache button, then waits for the page's answer and
// reports it: queued (and perhaps finished since), already stored or queued with the page's toast,
// or what the page said instead.
void AppConsole::watchCache(const std::shared_ptr<VideoDetailViewController>& page, const std::string& videoId,
                            CacheStart start, int turns) {
    constexpr double kStep = 0.1;
    constexpr int kTurns = 100;
    // The page slides in before a finger can reach its button.
    const bool busy = !page->isViewLoaded() || (page->progressHUD() && page->progressHUD()->isShowing()) ||
                      ui::ViewController::isTransitionRunning();
    if (busy || (start == CacheStart::Untapped && !page->videoDetailModel())) {
        if (turns >= kTurns) return finishCache("error: video " + videoId + ": the page did not answer\n");
        foundation::RunLoop::main().schedule(
            kStep, [this, page, videoId, start, turns] { watchCache(page, videoId, start, turns + 1); });
        return;
    }
    if (start == CacheStart::Untapped) {
        // A list's entity carries the title and picture; this opener knew only the id.
        if (!page->currentVideoEntity().video_title) {
            VideoEntity titled = page->currentVideoEntity();
            titled.video_title = page->videoDetailModel()->video_title;
            page->setCurrentVideoEntity(titled);
        }
        auto& table = page->videoDetailTableView();
        table.scrollRectToVisible({0, 0, 1, 1}, false);  // the button's row at the top
        table.layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<VideoDetailFunctionTableViewCell>(
            table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
        if (!row || !row->downloadButton())
            return finishCache("error: video " + videoId + ": no cache button on its page\n");
        const CacheStart held = page->isCurrentVideoStored() ? CacheStart::Stored
                                : page->isQueued(videoId)    ? CacheStart::Queued
                                                             : CacheStart::Neither;
        if (!ui::tap(*row->downloadButton()))
            return finishCache("error: video " + videoId + ": its cache button takes no tap\n");
        return watchCache(page, videoId, held, 0);
    }
    // The page answers a tap in a later turn (a request, an animated card): look again until it has.
    const auto again = [&] {
        foundation::RunLoop::main().schedule(
            kStep, [this, page, videoId, start, turns] { watchCache(page, videoId, start, turns + 1); });
    };
    if (turns == 0) return again();
    // What the page says: its toast, or a card over it (signed out: the sign-in offer).
    std::string said;
    for (const auto& hud : ui::ProgressHUD::allHUDsForView(page->view()))
        if (hud->isShowing() && !hud->labelText().empty()) said = ": " + ui::dump::quoted(hud->labelText());
    if (auto* window = ui::Driver::keyWindow())
        if (auto* card = shownCard(*window)) said = ": " + ui::dump::quoted(card->messageLabel()->text());
    if (start == CacheStart::Stored) return finishCache("cache: " + videoId + " already stored" + said + "\n");
    if (start == CacheStart::Queued) return finishCache("cache: " + videoId + " already queued" + said + "\n");
    if (page->isQueued(videoId)) {
        // Queued in memory; whether it is in the store's file too (a full disk, a read-only home).
        if (const auto problem = foundation::UserDefaults::standard().writeProblem())
            return finishCache("cache: " + videoId + " queued, not stored: " + *problem + "\n");
        return finishCache("cache: " + videoId + " queued\n");
    }
    // The transfer may have ended before this look.
    if (page->isCurrentVideoStored()) return finishCache("cache: " + videoId + " queued and stored\n");
    // A card fades in; half a second is enough for the page to have said anything.
    if (said.empty() && turns < 5) return again();
    finishCache("error: video " + videoId + " is not queued" + said + "\n");
}

void AppConsole::finishCache(const std::string& text) {
    print(text);
    waiting_ = false;
    pump();
}

void AppConsole::awaitDownloads(double deadline) {
    auto& loop = foundation::RunLoop::main();
    // Idle once nothing runs and nothing waits: a paused video goes on only at a tap.
    bool idle = true;
    if (const auto engine = DownloadEngine::installed()) {
        auto& state = engine->internalState();
        idle = !state.anyExecuting() && !state.anyAddressRequest();
        for (const DownVideoModel& record : state.queue())
            idle = idle && (record.hasDownLoaded || record.state() == DownloadState::Paused);
    }
    if (idle || loop.now() >= deadline) awaitingDownloads_ = false;
    if (idle) return finishCache("");
    if (loop.now() >= deadline) return finishCache("error: downloads still under way\n" + describeDownloads());
    loop.schedule(0.05, [this, deadline] { awaitDownloads(deadline); });
}

std::string AppConsole::describeDownloads() {
    namespace fs = std::filesystem;
    std::ostringstream out;
    const auto engine = DownloadEngine::installed();
    if (!engine) return "no download engine\n";
    auto& shared = engine->internalState();
    const DownloadQueue& queue = shared.queue();
    out << "queue: " << queue.size() << "\n";
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const DownVideoModel& record = queue[i];
        const char* state = downloadStateName(record.state());
        out << "  " << i << " " << record.videoId.value_or("") << " "
            << ui::dump::quoted(record.videoTitle.value_or("")) << " "
            << (state ? state : "state " + std::to_string(record.DStatus)) << " "
            << static_cast<std::int64_t>(record.downloadSize) << " bytes\n";
    }
    out << "transfers: " << shared.downOperateionArray().size() << "\n";
    for (const auto& transfer : shared.downOperateionArray()) {
        static const char* const names[] = {"ready", "executing", "paused", "finished"};
        std::error_code ec;
        auto held = fs::file_size(transfer->temporaryPath(), ec);
        if (ec) held = 0;
        out << "  " << shared.videoIdOfTransfer(transfer) << " " << names[static_cast<int>(transfer->state())] << " "
            << held << "/" << transfer->totalContentLength() << " bytes\n";
    }
    const auto rows = DownloadedVideoDao().getDownloadedVideos();
    out << "finished: " << (rows ? rows->size() : 0) << "\n";
    if (rows) {
        for (const auto& row : *rows) {
            const auto path = DownloadFiles::videoFilePath(row.videoId);
            std::error_code ec;
            const auto size = path ? fs::file_size(*path, ec) : 0;
            out << "  " << row.videoId.value_or("") << " " << ui::dump::quoted(row.videoTitle.value_or("")) << " "
                << (path && !ec ? std::to_string(size) + " bytes" : std::string("no file")) << "\n";
        }
    }
    return out.str();
}
