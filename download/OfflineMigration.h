#pragma once
// The offline overview's sorting of older-format downloads into subjects: the prompt above the
// table that offers it, the offer, and the run that asks the service for the entries' subjects in
// batches of five behind a progress card. Each entry answered is stored in the downloaded-videos
// table and leaves the older list; one the reply leaves out, or that cannot be stored, is passed
// over for the rest of the run. A cancel ends the run when the batch under way has been answered.
// The overview owns its migration, which is the delegate of the cards it shows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "download/DownloadAlertViewDelegate.h"

namespace ui {
class View;
}
class DownloadAlertView;
struct DownloadVideoInfoEntity;
class GetDownloadedVideoInfoProvider;
class OfflineDownloadViewController;

class OfflineMigration : public DownloadAlertViewDelegate, public std::enable_shared_from_this<OfflineMigration> {
public:
    static constexpr const char* kPromptText = "是否更新缓存分类,让课程更有序?";
    static constexpr std::size_t kBatchSize = 5;

    explicit OfflineMigration(OfflineDownloadViewController& screen);
    ~OfflineMigration() override;

    // The prompt strip, `width` wide: the question and "更新", which opens the offer.
    std::shared_ptr<ui::View> makePrompt(double width);
    // "更新": the offer, or "无网络" without a network.
    void upButtonAction();
    // The offer, sent in the events as `updateType` ("AlertView" when the overview makes it once).
    void showUpdateOffer(const std::string& updateType);
    void showDownloadAlertView();
    // The next batch: the first ids of the entries not passed over in this run.
    std::vector<std::string> getSyncVideo();
    // Asks for `ids`; none left shows the finished card.
    void requestGetDownloadedVideoInfo(const std::vector<std::string>& ids);
    // The progress card's "取消更新" (tag 1), the finished card's "立即体验" (tag 0).
    void clickedOpenButton(std::int64_t tag) override;
    // The summary after a cancelled run: continue it, or show the overview again.
    void cancelUpdateAction();

    std::shared_ptr<GetDownloadedVideoInfoProvider> downloadVideoInfoProvider;
    std::shared_ptr<DownloadAlertView> dAlertView;
    bool cancelUpdate = false;

private:
    void showOffer();
    void startRun();
    void showCard(std::shared_ptr<DownloadAlertView> card);
    void handleReply(const std::vector<std::string>& asked, const std::vector<DownloadVideoInfoEntity>& items);

    OfflineDownloadViewController& screen_;
    std::set<std::string> passedOver_;  // entries this run no longer asks for
};
