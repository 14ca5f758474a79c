/*
 * Moves downloads kept in the older format into the subject-sorted store, one batch at a time. A
 * run starts from an accepted offer and then circles: getSyncVideo picks ids,
 * requestGetDownloadedVideoInfo asks the service about them, and handleReply stores what came back
 * and asks for the next batch. An empty batch leads to the finished card, a cancel to the summary
 * alert. The run's state is the older list itself, passedOver_ and cancelUpdate, which the cancel
 * button merely sets and handleReply reads. Callbacks hold the object weakly, so one that arrives
 * after it is gone does nothing.
 */
#include "download/OfflineMigration.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/providers/GetDownloadedVideoInfoProvider.h"
#include "core/records/DownVideoModel.h"
#include "core/records/DownloadVideoInfoEntity.h"
#include "download/DownloadAlertView.h"
#include "download/OfflineDownloadViewController.h"
#include "download/DownloadEngine.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakRef.h"
#include "shell/Block.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"

OfflineMigration::OfflineMigration(OfflineDownloadViewController& screen) : screen_(screen) {}

OfflineMigration::~OfflineMigration() = default;

std::shared_ptr<ui::View> OfflineMigration::makePrompt(double width) {
    auto prompt = std::make_shared<ui::View>(ui::Rect{0, 0, width, 44});
    prompt->setBackgroundColor(ui::Color::whiteColor());
    auto label = std::make_shared<ui::Label>();
    label->setText(kPromptText);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ui::Color::rgb255(153, 153, 153));
    label->setBackgroundColor(ui::Color::clear());
    // The frame below takes its width from the fitted text, so the fitting has to come first; only
    // the height is then fixed at 21.
    label->sizeToFit();
    label->setFrame({10, 10, label->frame().width, 21});
    prompt->addSubview(label);

    // Ten points stay free on the right: in a prompt 320 wide the button runs from 254 to 310.
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{width - 10 - 56, 10, 56, 26});
    button->titleLabel().setFont(ui::Font::systemFont(13));
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->setBorderWidth(1);
    button->setBorderColor(VelloraColor::themeYellowColor());
    button->setTitle("更新");
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(VelloraColor::themeYellowColor());
    button->addAction(ui::ControlEvent::TouchUpInside, [weak = weak_from_this()](ui::Control&) {
        if (auto self = weak.lock()) self->upButtonAction();
    });
    prompt->addSubview(button);

    // A separator half a point high, from 43.5 to the prompt's foot at 44. It takes the portrait
    // screen's width, whatever `width` is.
    auto line =
        std::make_shared<ui::Label>(ui::Rect{0, 44 - 0.5, ui::Application::shared().portraitFrame().width, 0.5});
    line->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    prompt->addSubview(line);
    return prompt;
}

void OfflineMigration::showUpdateOffer(const std::string& updateType) {
    UsageEvent::send("ShowUpdateAlert", {{"update_type", updateType}});
    showOffer();
}

// Accepting starts a run, which clears cancelUpdate again; declining only sets that flag.
void OfflineMigration::showOffer() {
    Block::alertViewWithTitle(
        "更新分类", "整个更新过程需要一定时间，建议在wifi下进行，并且不要关闭应用。", std::string("以后再说"),
        {"立即更新"},
        [weak = weak_from_this()](std::int32_t) {
            auto self = weak.lock();
            if (!self) return;
            UsageEvent::send("ImmediatelyUpdate");
            self->startRun();
        },
        [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            UsageEvent::send("UpdateLaber");
            self->cancelUpdate = true;
        });
}

// A run continued after a cancel also begins here, with passedOver_ emptied, so entries given up
// earlier get another try. The card goes up before the first request because each reply reports
// its progress to dAlertView.
void OfflineMigration::startRun() {
    cancelUpdate = false;
    passedOver_.clear();
    showDownloadAlertView();
    requestGetDownloadedVideoInfo(getSyncVideo());
}

void OfflineMigration::upButtonAction() {
    // Sent before the network check, so a tap without a network is counted too.
    UsageEvent::send("ShowUpdateAlert", {{"update_type", "TopPrompt"}});
    screen_.originateAction();
    if (OfflineDownloadViewController::isNoNetWork()) {
        screen_.userInteractionSolution("无网络");
        return;
    }
    showOffer();
}

void OfflineMigration::showCard(std::shared_ptr<DownloadAlertView> card) {
    dAlertView = std::move(card);
    dAlertView->setDelegate(ui::WeakRef<DownloadAlertViewDelegate>(shared_from_this()));
    // The total is the list's length at this moment. Stored entries have already left it: if 5 of
    // 12 were stored before a cancel, the continued run starts from 7.
    dAlertView->totalNum = static_cast<std::int64_t>(screen_.udDownloadedVideoArray().size());
    dAlertView->present(true);
}

void OfflineMigration::showDownloadAlertView() {
    showCard(std::make_shared<DownloadAlertView>("", "请不要关闭应用\n在更新等待的时间里,\n我想你可以写会儿作业",
                                                 nullptr, "取消更新", 1));
}

// Of seven entries with the second passed over, the batch holds the ids of entries 1, 3, 4, 5 and
// 6. Nothing is marked here: an entry drops out of later batches only once handleReply erases it
// or passes it over.
std::vector<std::string> OfflineMigration::getSyncVideo() {
    std::vector<std::string> ids;
    for (const auto& entry : screen_.udDownloadedVideoArray()) {
        if (ids.size() >= kBatchSize) break;
        const std::string id = DownVideoModel::fromJson(entry).videoId.value_or("");
        if (!passedOver_.count(id)) ids.push_back(id);
    }
    return ids;
}

void OfflineMigration::requestGetDownloadedVideoInfo(const std::vector<std::string>& ids) {
    char count[32];
    std::snprintf(count, sizeof count, "%ld", static_cast<long>(ids.size()));
    UsageEvent::send("UpdateVideoCount", {{"Video_Count", count}});
    // No ids left means the run is done. The count event has already gone out, with "0" for this
    // closing call.
    if (ids.empty()) {
        showCard(std::make_shared<DownloadAlertView>("更新分类完成", "", ui::Image::named("icon_done"), "立即体验", 0));
        return;
    }
    auto provider = std::make_shared<GetDownloadedVideoInfoProvider>();
    provider->video_ids = ids;
    // The member keeps the provider alive after this method returns, while its reply is awaited.
    downloadVideoInfoProvider = provider;
    provider->requestGetDownloadedVideoInfoHandler(
        [weak = weak_from_this(), ids](foundation::Result<std::optional<std::vector<DownloadVideoInfoEntity>>> list) {
            auto self = weak.lock();
            if (!self) return;
            // A failed request asks for no further batch. What earlier batches stored stays
            // stored, as handleReply saves the list each time.
            if (!list.ok()) {
                self->screen_.defaultFailedSolution(list.error());
                return;
            }
            // A reply without a list counts as an empty one, so all the ids asked for are passed
            // over.
            self->handleReply(ids, std::move(list).value().value_or(std::vector<DownloadVideoInfoEntity>{}));
        });
}

// Items are matched against the head only, in list order. With A, B, C asked and A, C answered, A
// is stored and erased, C does not match the new head B and is skipped, and B is then passed over
// as unanswered. C is still in the list and comes up in the next batch.
void OfflineMigration::handleReply(const std::vector<std::string>& asked,
                                   const std::vector<DownloadVideoInfoEntity>& items) {
    auto& list = screen_.udDownloadedVideoArray();
    // The head: the first entry this run still asks for.
    const auto head = [&]() -> std::ptrdiff_t {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!passedOver_.count(DownloadEngine::olderEntryId(list[i]))) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    for (const auto& item : items) {
        // Looked up anew for each item, since the step before may have erased the head or passed
        // it over.
        const std::ptrdiff_t at = head();
        if (at < 0) break;
        DownVideoModel record = DownVideoModel::fromJson(list[static_cast<std::size_t>(at)]);
        // Past this line the record's id equals one that is present, so it can be dereferenced
        // below.
        if (!item.video_id || item.video_id != record.videoId) continue;
        record.takeCatalogue(item);
        const auto engine = DownloadEngine::installed();
        if (engine && engine->recordStoredVideo(record)) {
            list.erase(static_cast<std::size_t>(at));  // stored now, or stored before
        } else {
            passedOver_.insert(*record.videoId);
        }
    }
    // An id the reply does not hold is not asked again in this run.
    for (const auto& id : asked) {
        const bool answered = std::any_of(items.begin(), items.end(),
                                          [&](const DownloadVideoInfoEntity& item) { return item.video_id == id; });
        if (!answered) passedOver_.insert(id);
    }
    // An empty reply erases nothing, so the stored list needs no writing.
    if (!items.empty()) screen_.saveOlderList();
    if (dAlertView) dAlertView->reloadDataWithFileNum(static_cast<std::int64_t>(items.size()));
    // Checked only after the batch has been stored and the list saved, so a cancel loses none of
    // its results.
    if (cancelUpdate) {
        cancelUpdateAction();
        return;
    }
    requestGetDownloadedVideoInfo(getSyncVideo());
}

void OfflineMigration::clickedOpenButton(std::int64_t tag) {
    // The tags are those given to the two cards when they were built: 1 for the progress card, 0
    // for the finished one.
    if (tag == 1) {
        UsageEvent::send("CancelUpdate");
        cancelUpdate = true;
        foundation::log("取消更新");
    } else if (tag == 0) {
        UsageEvent::send("ImmediatelyExperience");
        foundation::log("立即体验");
        screen_.appear();
        cancelUpdate = false;
    }
}

void OfflineMigration::cancelUpdateAction() {
    char message[64];
    std::snprintf(message, sizeof message, "\n%ld个成功", static_cast<long>(dAlertView ? dAlertView->num : 0));
    // "继续更新" takes the alert's cancel place, so the last callback is the one that starts a new
    // run.
    Block::alertViewWithTitle(
        "更新完成", message, std::string("继续更新"), {"立即体验"},
        [weak = weak_from_this()](std::int32_t) {
            auto self = weak.lock();
            if (!self) return;
            self->screen_.appear();
            self->cancelUpdate = false;
        },
        [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->startRun();
        });
}
