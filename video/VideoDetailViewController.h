#pragma once
// The page of one video: its picture with the play button as the table header, then the title,
// the favourite/share/cache row, the description, the praise row, the related videos, the row
// that opens the discussion, the first comments with their first replies and, with four comments
// or more, the row that opens all of them. Everything comes from the video's detail reply, asked
// for again each time the page comes into view; only the reply to the latest request is shown.
// The play button plays the service's continuous-play list in the landscape player. The rows are
// built by VideoPageRows, the share sheet by VideoPageShare; the page is the cells' delegate.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "comments/AllCommentCellDelegate.h"
#include "comments/CommentTableViewCellDelegate.h"
#include "comments/JoinDiscussDelegate.h"
#include "core/net/Completion.h"
#include "core/records/CommentEntity.h"
#include "core/records/DownloadUrlModel.h"
#include "core/records/PraiseVideoModel.h"
#include "core/records/VideoDetailModel.h"
#include "core/records/VideoEntity.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsService.h"
#include "shell/ZRActivityViewDelegate.h"
#include "shell/ZRAlertViewDelegate.h"
#include "shell/ZRBaseTableViewController.h"
#include "support/ErrorRecoveryViewDelegate.h"
#include "video/LikeVideoTableViewCellDelegate.h"
#include "video/MoreRelateVideoViewDetegate.h"
#include "video/RelatedVideoDelegate.h"
#include "video/VePlayerViewDelegate.h"
#include "video/VideoDetailFunctionDetegate.h"
#include "video/VideoPageRows.h"
#include "video/VideoPageShare.h"
#include "video/VideoTitleTableViewDelegate.h"

namespace ui {
class Button;
class ImageView;
class TableViewCell;
class View;
}  // namespace ui
class GetDownloadUrlProvider;
class GetVideoDetailProvider;
class PraiseVideoProvider;
class UserCollectVideoProvider;
class UserUncollectVideoProvider;
class VideoDetailDao;

class VideoDetailViewController : public ZRBaseTableViewController,
                                  public JoinDiscussDelegate,
                                  public VideoDetailFunctionDetegate,
                                  public ZRActivityViewDelegate,
                                  public AllCommentCellDelegate,
                                  public RelatedVideoDelegate,
                                  public MoreRelateVideoViewDetegate,
                                  public ZRAlertViewDelegate,
                                  public LikeVideoTableViewCellDelegate,
                                  public CommentTableViewCellDelegate,
                                  public VideoTitleTableViewDelegate,
                                  public ErrorRecoveryViewDelegate,
                                  public VePlayerViewDelegate {
public:
    static constexpr double kHeaderHeight = 200;
    static constexpr double kStatusBarHeight = 20;
    static constexpr const char* kCellularTitle = "温馨提示";
    static constexpr const char* kCellularMessage = "当前2G/3G/4G联网已关闭，继续使用将产生流量费用";

    // A new page of `entity`; the caller hides the tab bar and pushes it.
    static std::shared_ptr<VideoDetailViewController> creatVideoDetailViewConytollerWithVideoEntity(
        const VideoEntity& entity);
    VideoDetailViewController();
    ~VideoDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestData();
    void reloadData();
    void layoutView();
    void layoutVideoDetailHeaderView();
    void playButtonAction(ui::Button& sender);
    void gotoPlayVideo();
    void backButtonAction(ui::Button& sender);
    void videoHasDownloadNotification();
    // Whether the current video is stored (the base screen's isStored of its id).
    bool isCurrentVideoStored();
    // Whether the video of the id is stored; whether it is queued (the base screen's isStored and
    // isQueued).
    bool hasDownloadedVideoWithVideoId(const std::string& videoId);
    bool hasDownloadingVideoWithVideoId(const std::string& videoId);

    // The video shown: set by the factory (or an opener that makes the page itself), replaced when
    // a related video is chosen.
    const VideoEntity& currentVideoEntity() const { return currentVideoEntity_; }
    void setCurrentVideoEntity(const VideoEntity& entity) { currentVideoEntity_ = entity; }
    // The last reply shown.
    const std::optional<VideoDetailModel>& videoDetailModel() const { return videoDetailModel_; }
    const std::shared_ptr<GetVideoDetailProvider>& videoDetailProvider() const { return videoDetailProvider_; }
    const std::shared_ptr<ui::View>& videoDetailHeaderView() const { return videoDetailHeaderView_; }
    const std::shared_ptr<ui::ImageView>& tableHeaderImage() const { return tableHeaderImage_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::ImageView>& bottomStripImageView() const { return bottomStrip_; }
    // The base table, placed under the status bar each time it is read.
    ui::TableView& videoDetailTableView();
    VideoDetailDao& videoDetailDao();

    // --- Table (the rows are VideoPageRows') ---
    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Actions ---
    // The function row's buttons by tag: 0 favourite, 1 share, 2 cache; others do nothing.
    void videoDetailFunctionWithTag(ui::Button& sender) override;
    void requestCollectVideo();
    void requestUnCollectVideo();
    // The share sheet; its choice comes back through didClickOnImageIndex (see VideoPageShare).
    void shareAction();
    void didClickOnImageIndex(std::int64_t index) override;
    // Ignored while the video is praised already.
    void praiseAction() override;
    void requestPraiseCount();
    // The cache button: stored, signed out, queued, else the address request (none while one is
    // outstanding).
    void downloadAction();
    void requestDownloadUrl();
    // Fills the queue record of the video from the page's detail and the address reply and hands it
    // to the download engine.
    static void enqueueFromPage(const std::string& videoId, const std::string& title,
                                const std::optional<std::string>& image, const VideoDetailModel& detail,
                                const DownloadUrlModel& address);
    void gotoWriteCommentViewAction() override;
    void gotoAllCommentViewAction() override;
    void gotoAllReplyViewWithComment_id(const std::string& commentId) override;
    void gotoShowImageViewWithImage(const ui::ImagePtr& image) override;
    void gotoMoreRelateVideoView() override;
    // An index outside the related videos is ignored.
    void gotoVideoDetaViewWithIndex(std::int64_t index) override;
    void gotoVideoDetailViewWithVideoEntity(const VideoEntity& entity) override;
    void gotoErrorRecoveryView() override;
    void showSubmitSuccessInfo() override;
    // Tag 4, the sign-in alerts' open button: login unless signed in meanwhile.
    void clickedOpenButton(std::int64_t tag) override;
    void showGDT_ADActionWithGDTMobInterstitial(const std::shared_ptr<services::InterstitialAd>& interstitial) override;

    // The last address reply.
    const std::optional<DownloadUrlModel>& downloadUrlModel() const { return downloadUrlModel_; }
    // The record's video_id and video_title as the events' attributes under `idKey`.
    services::AnalyticsAttributes videoAttributes(const char* idKey) const;

private:
    // The completion of a collect (`collected`) or an uncollect: a yes toasts it, sends its event
    // and shows the new mark.
    requests::Completion<bool> collectedCompletion(bool collected);
    void playContinuousVideos();
    void login();
    void showRelatedVideo(const VideoEntity& entity);

    VideoPageRows rows_{*this};
    VideoPageShare share_{*this};
    VideoEntity currentVideoEntity_;
    std::optional<VideoDetailModel> videoDetailModel_;
    std::shared_ptr<UserCollectVideoProvider> collectVideoProvider_;
    std::shared_ptr<UserUncollectVideoProvider> uncollectVideoProvider_;
    std::shared_ptr<PraiseVideoProvider> praiseVideoProvider_;
    std::optional<PraiseVideoModel> praiseVideoModel_;
    std::shared_ptr<GetDownloadUrlProvider> downloadUrlProvider_;
    std::optional<DownloadUrlModel> downloadUrlModel_;
    std::shared_ptr<GetVideoDetailProvider> videoDetailProvider_;
    bool downloadUrlPending_ = false;
    std::shared_ptr<ui::View> videoDetailHeaderView_;
    std::shared_ptr<ui::ImageView> tableHeaderImage_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::ImageView> bottomStrip_;
    std::unique_ptr<VideoDetailDao> videoDetailDao_;
    foundation::ObserverToken downloadFinishedObserver_;
};
