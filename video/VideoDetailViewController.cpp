/*
 * Drives one video's page from request to screen and answers the taps of its cells, alerts and
 * pushed screens. The current entity says which video is wanted and the optional detail record
 * holds the last accepted reply; requestData leads from the first to the second, and reloadData
 * paints header and rows from the record. User actions start a provider held in a member, and its
 * completion changes the record before reloading. Throughout, a true UserSession::islogin() takes
 * the route for a user who still has to sign in.
 */
#include "video/VideoDetailViewController.h"

#include "comments/AllCommentViewController.h"
#include "comments/AllReplyViewController.h"
#include "comments/ShowCommentImageViewController.h"
#include "comments/WriteCommentViewController.h"
#include "core/db/DownloadedVideoDao.h"
#include "core/db/VideoDetailDao.h"
#include "core/providers/GetDownloadUrlProvider.h"
#include "core/providers/GetVideoDetailProvider.h"
#include "core/providers/PraiseVideoProvider.h"
#include "core/providers/UserCollectVideoProvider.h"
#include "core/providers/UserUncollectVideoProvider.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/Block.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "support/ErrorReocveryViewController.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRDownloadOperations.h"
#include "shell/ZRKeys.h"
#include "video/MoreRelateVideoViewController.h"
#include "video/VePlayerViewController.h"
#include "video/VideoTitleTableViewCell.h"
#include "shell/ZRPages.h"

namespace {

// These must agree with the tags the function row sets in its awakeFromNib.
enum FunctionTag : std::int64_t { kFavouriteTag = 0, kShareTag = 1, kCacheTag = 2 };
constexpr std::int32_t kFollowAlertStyle = 4;
constexpr std::int32_t kCacheAlertStyle = 5;
// Compared with the tag an alert's button hands back, not with an alert style; sharing the value 4
// with kFollowAlertStyle has no meaning here.
constexpr std::int64_t kSignInTag = 4;

}  // namespace

std::shared_ptr<VideoDetailViewController> VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(
    const VideoEntity& entity) {
    auto page = std::make_shared<VideoDetailViewController>();
    // Set before the page is shown, because the first viewWillAppear requests this video's detail
    // and does nothing without an id.
    page->setCurrentVideoEntity(entity);
    return page;
}

VideoDetailViewController::VideoDetailViewController() = default;
// Defined here, where VideoDetailDao is a complete type; the header only declares it, and the
// unique_ptr member could not be destroyed there.
VideoDetailViewController::~VideoDetailViewController() = default;

void VideoDetailViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("VideoDetails");
    tableView()->setBackgroundColor(ui::Color::whiteColor());
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Called for its side effect: it creates the object that praiseAction uses later.
    videoDetailDao();
    layoutView();
}

VideoDetailDao& VideoDetailViewController::videoDetailDao() {
    if (!videoDetailDao_) videoDetailDao_ = std::make_unique<VideoDetailDao>();
    return *videoDetailDao_;
}

void VideoDetailViewController::layoutView() {
    layoutVideoDetailHeaderView();
    videoDetailTableView().setTableHeaderView(videoDetailHeaderView_);
}

void VideoDetailViewController::layoutVideoDetailHeaderView() {
    // Running twice would add a second back button to the page's view, so an existing header ends
    // the call.
    if (videoDetailHeaderView_) return;
    const double width = view().width();
    videoDetailHeaderView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});

    tableHeaderImage_ = std::make_shared<ui::ImageView>(videoDetailHeaderView_->frame());
    videoDetailHeaderView_->addSubview(tableHeaderImage_);

    const auto playImage = ui::Image::named("btn_playVideo");
    // A missing picture gives a zero size, so the button gets an empty frame instead of a null
    // pointer being read.
    const ui::Size playSize = playImage ? playImage->size() : ui::Size{};
    playButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    playButton_->setImage(playImage);
    // Centres the button by its picture's size: with a width of 375, the header height of 200 and
    // a 60 by 60 picture, it lands at 157.5, 70.
    playButton_->setFrame({width / 2 - playSize.width / 2, videoDetailHeaderView_->bottom() / 2 - playSize.height / 2,
                           playSize.width, playSize.height});
    // The page owns the button, so the action holds a plain this; a shared pointer would keep the
    // page alive through its own button.
    playButton_->addAction(ui::ControlEvent::TouchUpInside,
                           [this](ui::Control& c) { playButtonAction(static_cast<ui::Button&>(c)); });
    videoDetailHeaderView_->addSubview(playButton_);

    const auto backImage = ui::Image::named("detail_back");
    const ui::Size backSize = backImage ? backImage->size() : ui::Size{};
    backButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    backButton_->setImage(backImage);
    backButton_->setFrame({10, 30, backSize.width, backSize.height});
    backButton_->addAction(ui::ControlEvent::TouchUpInside,
                           [this](ui::Control& c) { backButtonAction(static_cast<ui::Button&>(c)); });
    // Goes on the page's view and not on the header, so it stays in place while the table scrolls.
    view().addSubview(backButton_);

    const auto strip = ui::Image::named("bg_detailvedio");
    const double stripHeight = strip ? strip->size().height : 0;
    // Sits flush with the header's lower edge: a strip 40 high starts at 160 of 200. Without the
    // picture its height is 0.
    bottomStrip_ = std::make_shared<ui::ImageView>(
        ui::Rect{0, videoDetailHeaderView_->height() - stripHeight, videoDetailHeaderView_->width(), stripHeight});
    // The insets keep the picture's borders unscaled while its middle stretches to the header's
    // width.
    if (strip) bottomStrip_->setImage(strip->resizableImage({5, 10, 5, 10}));
    videoDetailHeaderView_->addSubview(bottomStrip_);
}

ui::TableView& VideoDetailViewController::videoDetailTableView() {
    auto& table = *tableView();
    // Reading the table through this method has a side effect: it refits the frame to the view's
    // present height, so 667 gives a table of 647 starting at 20. Calls made through tableView()
    // directly skip that.
    table.setFrame({table.left(), kStatusBarHeight, table.width(), view().height() - kStatusBarHeight});
    return table;
}

void VideoDetailViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    // Above the loading overlay, which the base brings to the front: a slow reply never keeps the
    // student on the page.
    if (backButton_ && backButton_->superview() == &view()) view().bringSubviewToFront(*backButton_);
    if (auto* nav = navigationController()) {
        nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
        nav->setNavigationBarHidden(true, true);
    }
    // Rows filled while the landscape player covered the page took its width: filled again upright.
    if (videoDetailModel_) videoDetailTableView().reloadData();
    // Asked on every appearance, after the rows were filled from the old record, so the page shows
    // known content while the fresh reply is on its way.
    requestData();
    // One registration: a finish reloads the function row once, however often the page appeared.
    downloadFinishedObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        DownloadHasFinishedKey, [this](const foundation::Notification&) { videoHasDownloadNotification(); });
}

void VideoDetailViewController::requestData() {
    // Without an id nothing is sent, and the progress display must not start because no reply
    // would follow.
    if (!currentVideoEntity_.video_id) return;
    showProgressHUD();
    auto provider = std::make_shared<GetVideoDetailProvider>();
    // Storing the provider is what marks it as the latest. If video B is chosen while A's reply is
    // outstanding, the member holds B's provider and A's reply no longer matches.
    videoDetailProvider_ = provider;
    provider->video_id = currentVideoEntity_.video_id;
    // A late reply for a video left behind must not replace the one chosen since.
    provider->requestGetVideoDetailHandler(
        completionFor(screencompletion::latestOf(this, &VideoDetailViewController::videoDetailProvider_),
                      [](const auto& self, VideoDetailModel detail) {
                          // Replaces the whole record, including the is_praise and is_collected
                          // marks the page set itself, so the service's values win from here on.
                          self->videoDetailModel_ = std::move(detail);
                          self->reloadData();
                      }));
}

void VideoDetailViewController::reloadData() {
    if (videoDetailModel_) {
        // Needs the header built by layoutView. A record without a picture address is passed as an
        // empty string, with the named picture as placeholder.
        tableHeaderImage_->setImageWithURL(videoDetailModel_->video_image.value_or(""), ui::Image::named("vedio1_bg"));
    }
    videoDetailTableView().reloadData();
}

void VideoDetailViewController::videoHasDownloadNotification() {
    // The table's frame is computed from the view, so a finish that comes before the view is
    // loaded is ignored; the rows are filled later anyway.
    if (!isViewLoaded()) return;
    videoDetailTableView().reloadRowsAtIndexPaths({ui::IndexPath::forRow(0, VideoPageRows::kFunction)},
                                                  ui::TableViewRowAnimation::None);
}

void VideoDetailViewController::backButtonAction(ui::Button&) {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool VideoDetailViewController::isCurrentVideoStored() { return isStored(currentVideoEntity_.video_id.value_or("")); }

bool VideoDetailViewController::hasDownloadedVideoWithVideoId(const std::string& videoId) { return isStored(videoId); }

bool VideoDetailViewController::hasDownloadingVideoWithVideoId(const std::string& videoId) { return isQueued(videoId); }

// --- Play road ---

void VideoDetailViewController::playButtonAction(ui::Button&) { gotoPlayVideo(); }

// Checks the list first, then the network question, and only then plays. The progress display goes
// up at once, so the exits that play nothing take it down again.
void VideoDetailViewController::gotoPlayVideo() {
    showProgressHUD();
    if (!videoDetailModel_ || !videoDetailModel_->continuous_play_videos ||
        videoDetailModel_->continuous_play_videos->empty()) {
        // Nothing to play before a reply that lists the videos.
        hideProgressHUD();
        return;
    }
    // A true result is the case that needs the user's consent: playing then waits for the alert's
    // continue button. A false one plays straight away.
    if (!isPlayWith3G()) return playContinuousVideos();
    // The alert may outlive the page, so its two handlers hold it weakly and do nothing once it is
    // gone.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Block::alertViewWithTitle(
        kCellularTitle, kCellularMessage, "取消", {"继续"},
        [weak](std::int32_t) {
            if (auto self = std::static_pointer_cast<VideoDetailViewController>(weak.lock()))
                self->playContinuousVideos();
        },
        [weak] {
            if (auto self = std::static_pointer_cast<VideoDetailViewController>(weak.lock())) self->hideProgressHUD();
        });
}

void VideoDetailViewController::playContinuousVideos() {
    // Checked again because this can run from the alert's answer, well after gotoPlayVideo looked
    // at the record, and a newer reply may have replaced it meanwhile.
    if (!videoDetailModel_ || !videoDetailModel_->continuous_play_videos) return;
    const auto& model = *videoDetailModel_;
    UsageEvent::send("PlayVideo",
                     {{"VideoId", model.video_id.value_or("")}, {"VideoTitle", model.video_title.value_or("")}});
    const auto& videos = *model.continuous_play_videos;
    std::int64_t index = model.continuous_play_current_index;
    // The service's index is used only if it fits the list: with three videos 0 to 2 are kept,
    // while -1 or 3 starts from the first.
    if (index < 0 || index >= static_cast<std::int64_t>(videos.size())) index = 0;
    auto player = VePlayerViewController::createAVPlayerViewWithEntityArray(videos, index, true, false);
    // shared_from_this requires that the page is already owned by a shared pointer, as the factory
    // arranges; a page on the stack would throw here.
    player->setDelegate(std::static_pointer_cast<VideoDetailViewController>(shared_from_this()));
    presentViewController(player, true);
}

void VideoDetailViewController::showGDT_ADActionWithGDTMobInterstitial(
    const std::shared_ptr<services::InterstitialAd>& interstitial) {
    // The advert gets the page as a weak reference, and a null advert is ignored.
    if (interstitial) interstitial->presentFromRootViewController(weak_from_this());
}

// --- Table ---

std::int64_t VideoDetailViewController::numberOfSectionsInTableView(ui::TableView&) { return rows_.numberOfSections(); }

std::int64_t VideoDetailViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    return rows_.numberOfRows(section);
}

ui::TableViewCellPtr VideoDetailViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    return rows_.cell(tableView, indexPath);
}

double VideoDetailViewController::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    return rows_.height(tableView, indexPath);
}

void VideoDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto* comment = rows_.commentOfSection(indexPath.section);
    // Only comment sections react, and only below their row 0. Row 2 opens the same screen as row
    // 1, because the section's comment is passed and not the single reply.
    if (!comment || indexPath.row < 1) return;
    const std::string commentId = comment->comment_id.value_or("");
    auto replies = AllReplyViewController::createAllReplyViewControllerWithVideoId(
        currentVideoEntity_.video_id.value_or(""), commentId, commentId, std::nullopt, std::nullopt);
    if (auto* nav = navigationController()) nav->pushViewController(replies, true);
}

// --- Actions ---

services::AnalyticsAttributes VideoDetailViewController::videoAttributes(const char* idKey) const {
    // Before the first reply an empty record stands in, so the event still goes out, with empty
    // strings. The key is a parameter because callers use both VideoId and VideoID; unifying them
    // would change the recorded events.
    const VideoDetailModel empty;
    const VideoDetailModel& model = videoDetailModel_ ? *videoDetailModel_ : empty;
    return {{idKey, model.video_id.value_or("")}, {"VideoTitle", model.video_title.value_or("")}};
}

void VideoDetailViewController::videoDetailFunctionWithTag(ui::Button& sender) {
    switch (sender.tag()) {
    case kFavouriteTag:
        // Tested before the sign-in question, so removing a favourite never raises the alert.
        if (sender.isSelected()) return requestUnCollectVideo();
        if (UserSession::islogin()) {
            // The alert gets the page as its delegate, and its open button comes back through
            // clickedOpenButton.
            auto alert = std::make_shared<ZRAlertView>(
                "", "", std::static_pointer_cast<ZRAlertViewDelegate>(ui::weakSelf(this).lock()), kFollowAlertStyle);
            alert->showInView(view());
            return;
        }
        return requestCollectVideo();
    case kShareTag: return shareAction();
    case kCacheTag:
        UsageEvent::send("DownloadVideo", videoAttributes("VideoId"));
        downloadAction();
        // Posted after every cache tap, whatever downloadAction decided. The row has cleared
        // IsHideTipKey by then, so an observer reading it finds false.
        foundation::NotificationCenter::defaultCenter().post(HideTipPopKey);
        return;
    default: return;
    }
}

void VideoDetailViewController::requestCollectVideo() {
    showProgressHUD();
    auto provider = std::make_shared<UserCollectVideoProvider>();
    collectVideoProvider_ = provider;
    // Takes the id from the detail record, not from the current entity, so before the first reply
    // the request carries none.
    provider->video_id = videoDetailModel_ ? videoDetailModel_->video_id : std::nullopt;
    provider->requestUserCollectVideoHandler(collectedCompletion(true));
}

void VideoDetailViewController::requestUnCollectVideo() {
    showProgressHUD();
    auto provider = std::make_shared<UserUncollectVideoProvider>();
    uncollectVideoProvider_ = provider;
    provider->video_id = videoDetailModel_ ? videoDetailModel_->video_id : std::nullopt;
    provider->requestUserUncollectVideoHandler(collectedCompletion(false));
}

// Serves both directions, with the flag choosing toast, event and new mark. A refusal, or a page
// without a record, changes nothing.
requests::Completion<bool> VideoDetailViewController::collectedCompletion(bool collected) {
    return completionFor(this, [collected](const auto& self, bool isSuccess) {
        if (!isSuccess || !self->videoDetailModel_) return;
        self->userInteractionSolution(collected ? "收藏成功" : "取消收藏");
        UsageEvent::send(collected ? "Collection" : "CancelCollection", self->videoAttributes("VideoId"));
        // Set locally so that the reload shows the new mark without asking for the detail again;
        // it has to precede the reload, which paints from the record.
        self->videoDetailModel_->is_collected = collected;
        self->reloadData();
    });
}

void VideoDetailViewController::shareAction() { share_.showSheet(); }

void VideoDetailViewController::didClickOnImageIndex(std::int64_t index) { share_.choose(index); }

void VideoDetailViewController::praiseAction() {
    if (!videoDetailModel_ || videoDetailModel_->is_praise) return;
    UsageEvent::send("PraiseVideos", videoAttributes("VideoID"));
    // Marked before anything is stored or sent: a second tap then stops at the check above, and
    // the local store receives the record with the mark already on it.
    videoDetailModel_->is_praise = true;
    // The local store is written only when islogin() is true. If that write fails the mark is
    // taken back and no request goes out, so the user can try again; when islogin() is false the
    // request follows directly.
    if (UserSession::islogin() && !videoDetailDao().localPraiseWithVideoDetailModel(*videoDetailModel_)) {
        videoDetailModel_->is_praise = false;
        return;
    }
    requestPraiseCount();
}

void VideoDetailViewController::requestPraiseCount() {
    auto provider = std::make_shared<PraiseVideoProvider>();
    praiseVideoProvider_ = provider;
    provider->video_id = currentVideoEntity_.video_id;
    provider->requestPraiseVideoHandler(completionFor(this, [](const auto& self, PraiseVideoModel result) {
        self->praiseVideoModel_ = std::move(result);
        // The reply's count replaces the shown one and is not added to it: 12 becomes 15 if the
        // service says 15. It is read from the member because the result has been moved from.
        if (self->videoDetailModel_) self->videoDetailModel_->praise_count = self->praiseVideoModel_->praise_count;
        self->reloadData();
    }));
}

void VideoDetailViewController::downloadAction() {
    UsageEvent::send("DownloadVideo");
    const std::string videoId = currentVideoEntity_.video_id.value_or("");
    // Comes before the sign-in check, so a stored video gets its toast whether or not the user is
    // signed in.
    if (isCurrentVideoStored()) {
        UsageEvent::send("HasDownloaded");
        return userInteractionSolution("该视频已缓存完成");
    }
    // The alert ends this tap. Signing in does not resume the download, so the user has to tap the
    // cache button again.
    if (UserSession::islogin()) {
        auto alert = std::make_shared<ZRAlertView>(
            "", "", std::static_pointer_cast<ZRAlertViewDelegate>(ui::weakSelf(this).lock()), kCacheAlertStyle);
        alert->showInView(view());
        return;
    }
    if (hasDownloadingVideoWithVideoId(videoId)) return userInteractionSolution("该视频已在您的缓存列表中");
    // The file is named after the id.
    if (!DownloadedVideoDao::isSafeVideoId(videoId)) {
        foundation::log("cache: no file can be named after the video id \"" + videoId + "\"");
        return userInteractionSolution(DownloadEngine::kCannotCache);
    }
    // A second tap before the address came would queue the video twice.
    if (downloadUrlPending_) return;
    requestDownloadUrl();
}

void VideoDetailViewController::requestDownloadUrl() {
    showProgressHUD();
    auto provider = std::make_shared<GetDownloadUrlProvider>();
    downloadUrlProvider_ = provider;
    // Copied at the time of the tap, because the current entity may change to a related video
    // before the address arrives, and both callbacks must still speak of the tapped one.
    const std::string videoId = currentVideoEntity_.video_id.value_or("");
    provider->video_id = currentVideoEntity_.video_id;
    provider->current_url = "";
    // Set before the request leaves, so that a reply arriving at once would still clear it last.
    // Success and failure both reset it; a path that did not would block later cache taps on this
    // page.
    downloadUrlPending_ = true;
    // The video is queued whether or not the page is still there when the address comes: the tap
    // asked for it. The page, while in place, shows its row in the new state.
    provider->requestGetDownloadUrlHandler(completionFor(
        this,
        screencompletion::keep(
            [videoId, title = currentVideoEntity_.video_title.value_or(""), image = currentVideoEntity_.video_image,
             detail = videoDetailModel_.value_or(VideoDetailModel{})](const DownloadUrlModel& address) {
                // Works on copies of the title, picture and detail, so it needs nothing from the
                // page. Without a detail reply it gets an empty record.
                enqueueFromPage(videoId, title, image, detail, address);
            }),
        [videoId](const auto& self, const DownloadUrlModel& result) {
            self->downloadUrlPending_ = false;
            self->downloadUrlModel_ = result;
            // Neither queued nor stored after the address came: the queue could not keep it.
            const auto engine = DownloadEngine::installed();
            // Reads the outcome of enqueueFromPage, so the video must have been offered to the
            // queue before this runs. With no engine installed no toast appears.
            if (engine && !engine->isQueued(videoId) && !engine->isStored(videoId))
                self->userInteractionSolution(DownloadEngine::kNotQueued);
            // Only the function section shows the cache state, so the other rows are left alone.
            self->videoDetailTableView().reloadRowsAtIndexPaths({ui::IndexPath::forRow(0, VideoPageRows::kFunction)},
                                                                ui::TableViewRowAnimation::None);
        },
        [](const auto& self, const foundation::Error&) { self->downloadUrlPending_ = false; }));
}

// Static because it may run after the page is gone; anything it needs has to come in as an
// argument.
void VideoDetailViewController::enqueueFromPage(const std::string& videoId, const std::string& title,
                                                const std::optional<std::string>& image, const VideoDetailModel& detail,
                                                const DownloadUrlModel& address) {
    // The engine queues the record once, in the state the queue gives it: it refuses a video stored
    // or queued since the tap.
    const auto engine = DownloadEngine::installed();
    const auto operations = ZRDownloadOperations::installed();
    // A missing engine, missing operations or a refusal by the queue all end as false. That is
    // only logged here; telling the user is left to the page's own callback.
    const bool queued =
        engine && operations &&
        operations->enqueueDownVideoModel(engine->videoPageRecord(videoId, title, image, detail, address));
    if (!queued) foundation::log("cache: video " + videoId + " was not queued");
}

void VideoDetailViewController::login() { ZRPages::installed().presentSignIn(*this); }

void VideoDetailViewController::clickedOpenButton(std::int64_t tag) {
    if (tag != kSignInTag) return;
    // Counts the tap on the open button, even if the check below then finds no sign-in needed.
    UsageEvent::send("LoginOrRegister");
    if (UserSession::islogin()) login();
}

void VideoDetailViewController::gotoWriteCommentViewAction() {
    // Opens the sign-in page directly, without the alert that favourite and cache show first, and
    // the editor does not follow by itself.
    if (UserSession::islogin()) return login();
    UsageEvent::send("JoinComment", videoAttributes("VideoID"));
    const VideoDetailModel empty;
    const VideoDetailModel& model = videoDetailModel_ ? *videoDetailModel_ : empty;
    auto editor = WriteCommentViewController::createWriteCommentViewControllerWithVideoId(
        model.video_id.value_or(""), true, std::nullopt, std::nullopt, std::nullopt);
    editor->setTitle(model.video_title.value_or(""));
    auto* nav = navigationController();
    // The editor gets its own navigation controller and is presented over the page, not pushed.
    // Outside a navigation controller nothing is shown.
    if (nav) nav->presentViewController(std::make_shared<ZRBaseNavigationViewController>(editor), true);
}

void VideoDetailViewController::gotoAllCommentViewAction() {
    UsageEvent::send("AllComments", videoAttributes("VideoID"));
    auto screen = AllCommentViewController::createAllCommentViewControllerWithVideoId(
        videoDetailModel_ ? videoDetailModel_->video_id.value_or("") : "");
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

void VideoDetailViewController::gotoAllReplyViewWithComment_id(const std::string& commentId) {
    auto replies = AllReplyViewController::createAllReplyViewControllerWithVideoId(
        currentVideoEntity_.video_id.value_or(""), commentId, commentId, std::nullopt, std::nullopt);
    if (auto* nav = navigationController()) nav->pushViewController(replies, true);
}

void VideoDetailViewController::gotoShowImageViewWithImage(const ui::ImagePtr& image) {
    auto screen = std::make_shared<ShowCommentImageViewController>();
    screen->setImage(image);
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

void VideoDetailViewController::gotoMoreRelateVideoView() {
    UsageEvent::send("MoreRelated", videoAttributes("VideoID"));
    auto screen = MoreRelateVideoViewController::createMoreRelateVideoViewControllerWithVideoId(
        videoDetailModel_ ? videoDetailModel_->video_id.value_or("") : "");
    // Handed over weakly, so the pushed screen does not keep this page alive.
    screen->setDelegate(ui::WeakRef<MoreRelateVideoViewDetegate>(ui::weakSelf(this).lock()));
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

void VideoDetailViewController::gotoVideoDetaViewWithIndex(std::int64_t index) {
    if (!videoDetailModel_ || !videoDetailModel_->related_video) return;
    const auto& related = *videoDetailModel_->related_video;
    // The size is cast to signed for the comparison. With four related videos 0 to 3 pass, while
    // -1 and 4 are ignored before any event is sent.
    if (index < 0 || index >= static_cast<std::int64_t>(related.size())) return;
    UsageEvent::send("ChooseVideo", {{"CurrentView", "RelatedView"}});
    showRelatedVideo(related[static_cast<std::size_t>(index)]);
}

void VideoDetailViewController::gotoVideoDetailViewWithVideoEntity(const VideoEntity& entity) {
    showRelatedVideo(entity);
}

// Reuses this page instead of pushing another, so the back button leaves it and does not return to
// the previous video. The old content stays visible until the new reply arrives.
void VideoDetailViewController::showRelatedVideo(const VideoEntity& entity) {
    // Copied first, because the entity may lie inside the detail record, which the coming reply
    // replaces.
    currentVideoEntity_ = entity;
    // Showing a one-point square at the origin brings the table back to its top, so the new video
    // starts at its header.
    videoDetailTableView().scrollRectToVisible({0, 0, 1, 1}, false);
    requestData();
}

void VideoDetailViewController::gotoErrorRecoveryView() {
    auto report = ErrorReocveryViewController::createErrorRecoveryViewController();
    report->setDelegate(ui::WeakRef<ErrorRecoveryViewDelegate>(ui::weakSelf(this).lock()));
    report->setVideo_id(videoDetailModel_ ? videoDetailModel_->video_id.value_or("") : "");
    // Has to be set before the push, since the navigation controller reads it when the screen goes
    // on.
    report->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(report, true);
}

void VideoDetailViewController::showSubmitSuccessInfo() { userInteractionSolution("提交反馈成功！"); }
