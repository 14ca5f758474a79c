#include "video/VideoDetailViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "account/LoginViewController.h"
#include "comments/AllCommentTableViewCell.h"
#include "comments/AllCommentViewController.h"
#include "comments/AllReplyCommentTableViewCell.h"
#include "comments/AllReplyViewController.h"
#include "comments/CommentTableViewCell.h"
#include "comments/JoinDiscussTableViewCell.h"
#include "comments/ShowCommentImageViewController.h"
#include "comments/SubCommentTableViewCell.h"
#include "comments/WriteCommentViewController.h"
#include "core/db/VideoDetailDao.h"
#include "core/providers/GetDownloadUrlProvider.h"
#include "core/providers/GetVideoDetailProvider.h"
#include "core/providers/PraiseVideoProvider.h"
#include "core/providers/UserCollectVideoProvider.h"
#include "core/providers/UserUncollectVideoProvider.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadQueue.h"
#include "download/DownloadEngine.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Log.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/QQApi.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/Block.h"
#include "shell/UsageEvent.h"
#include "shell/ZRActivityView.h"
#include "support/ErrorReocveryViewController.h"
#include "support/ShareHelper.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRKeys.h"
#include "video/LikeVideoTableViewCell.h"
#include "video/MoreRelateVideoViewController.h"
#include "video/RelatedVideoTableViewCell.h"
#include "video/VePlayerViewController.h"
#include "video/VideoDescriptionTableViewCell.h"
#include "video/VideoDetailFunctionTableViewCell.h"
#include "video/VideoTitleTableViewCell.h"

namespace {

constexpr const char* kTitleIdentifier = "videoTitleIdentifier";
constexpr const char* kFunctionIdentifier = "videoFunctionIdentifier";
constexpr const char* kDescriptionIdentifier = "videoDescriptionIdentifier";
constexpr const char* kLikeIdentifier = "likeVideoIdentifier";
constexpr const char* kRelatedIdentifier = "relatedVideoIdentifier";
constexpr const char* kJoinDiscussIdentifier = "joinDiscussIdentifier";
constexpr const char* kCommentIdentifier = "commentIdentifier";
constexpr const char* kSubCommentIdentifier = "subCommentcardIdentifier";
constexpr const char* kAllReplyIdentifier = "cardIdentifierDefault";
constexpr const char* kAllCommentIdentifier = "allCommentCardIdentifierDefault";

constexpr double kFunctionHeight = 50;
constexpr double kLikeHeight = 80;
constexpr double kRelatedHeight = 170;
constexpr double kJoinDiscussHeight = 80;
constexpr double kAllRepliesHeight = 44;
constexpr double kAllCommentsHeight = 44;

enum FunctionTag : std::int64_t { kFavouriteTag = 0, kShareTag = 1, kCacheTag = 2 };
constexpr std::int32_t kFollowAlertStyle = 4;
constexpr std::int32_t kCacheAlertStyle = 5;
constexpr std::int64_t kSignInTag = 4;

struct ShareTarget {
    const char* title;
    const char* image;
    const char* name;     // in the events
    const char* missing;  // the toast when the client is not installed
};
constexpr ShareTarget kShareTargets[] = {
    {"微信好友", "share_wechat", "微信", "您未安装微信"},
    {"微信朋友圈", "share_quan", "微信朋友圈", "您未安装微信"},
    {"新浪微博", "share_weibo", "微博", "您未安装微博"},
    {"QQ", "share_qq", "QQ", "您未安装QQ"},
};

enum Section : std::int64_t { kTitle = 0, kFunction, kDescription, kLike, kRelated, kJoinDiscuss };

template <class Cell>
std::shared_ptr<Cell> dequeue(ui::TableView& tableView, const char* identifier) {
    return std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(identifier));
}

}  // namespace

std::shared_ptr<VideoDetailViewController> VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(
    const VideoEntity& entity) {
    auto page = std::make_shared<VideoDetailViewController>();
    page->currentVideoEntity = entity;
    return page;
}

VideoDetailViewController::VideoDetailViewController() = default;
VideoDetailViewController::~VideoDetailViewController() = default;

void VideoDetailViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("VideoDetails");
    tableView()->setBackgroundColor(ui::Color::whiteColor());
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    videoDetailDao();
    downloadedVideoDao();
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
    if (videoDetailHeaderView_) return;
    const double width = view().width();
    videoDetailHeaderView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});

    tableHeaderImage_ = std::make_shared<ui::ImageView>(videoDetailHeaderView_->frame());
    videoDetailHeaderView_->addSubview(tableHeaderImage_);

    const auto playImage = ui::Image::named("btn_playVideo");
    const ui::Size playSize = playImage ? playImage->size() : ui::Size{};
    playButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    playButton_->setImage(playImage);
    playButton_->setFrame({width / 2 - playSize.width / 2, videoDetailHeaderView_->bottom() / 2 - playSize.height / 2,
                           playSize.width, playSize.height});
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
    view().addSubview(backButton_);

    const auto strip = ui::Image::named("bg_detailvedio");
    const double stripHeight = strip ? strip->size().height : 0;
    bottomStrip_ = std::make_shared<ui::ImageView>(
        ui::Rect{0, videoDetailHeaderView_->height() - stripHeight, videoDetailHeaderView_->width(), stripHeight});
    if (strip) bottomStrip_->setImage(strip->resizableImage({5, 10, 5, 10}));
    videoDetailHeaderView_->addSubview(bottomStrip_);
}

ui::TableView& VideoDetailViewController::videoDetailTableView() {
    auto& table = *tableView();
    table.setFrame({table.left(), kStatusBarHeight, table.width(), view().height() - kStatusBarHeight});
    return table;
}

void VideoDetailViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
        nav->setNavigationBarHidden(true, true);
    }
    videoDetailTableView();
    requestData();
    // One registration: a finish reloads the function row once, however often the page appeared.
    downloadFinishedObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        DownloadHasFinishedKey, [this](const foundation::Notification&) { videoHasDownloadNotification(); });
}

void VideoDetailViewController::requestData() {
    if (!currentVideoEntity.video_id) return;
    showProgressHUD();
    auto provider = std::make_shared<GetVideoDetailProvider>();
    videoDetailProvider_ = provider;
    provider->video_id = currentVideoEntity.video_id;
    const std::uint64_t number = ++latestRequest_;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    provider->requestGetVideoDetailHandler(
        [weak, number](std::optional<VideoDetailModel> detail, foundation::OptionalError error) {
            auto self = std::static_pointer_cast<VideoDetailViewController>(weak.lock());
            if (!self) return;
            self->hideProgressHUD();
            // A late reply for a video left behind must not replace the one chosen since.
            if (number != self->latestRequest_) return;
            if (error) return self->defaultFailedSolution(*error);
            if (!detail) return;
            self->videoDetailModel = std::move(detail);
            self->reloadData();
        });
}

void VideoDetailViewController::reloadData() {
    if (videoDetailModel) {
        tableHeaderImage_->setImageWithURL(videoDetailModel->video_image.value_or(""), ui::Image::named("vedio1_bg"));
    }
    videoDetailTableView().reloadData();
}

void VideoDetailViewController::videoHasDownloadNotification() {
    if (!isViewLoaded()) return;
    videoDetailTableView().reloadRowsAtIndexPaths({ui::IndexPath::forRow(0, kFunction)},
                                                  ui::TableViewRowAnimation::None);
}

void VideoDetailViewController::backButtonAction(ui::Button&) {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool VideoDetailViewController::hasDownloadedVideoWithVideoId(const std::string&) {
    return ZRBaseViewController::hasDownloadedVideoWithVideoId(currentVideoEntity.video_id.value_or(""));
}

bool VideoDetailViewController::hasDownloadingVideoWithVideoId(const std::string& videoId) {
    return ZRBaseViewController::hasDownloadingVideoWithVideoId(videoId);
}

// --- Play road ---

void VideoDetailViewController::playButtonAction(ui::Button&) { gotoPlayVideo(); }

void VideoDetailViewController::gotoPlayVideo() {
    showProgressHUD();
    if (!videoDetailModel || !videoDetailModel->continuous_play_videos ||
        videoDetailModel->continuous_play_videos->empty()) {
        // Nothing to play before a reply that lists the videos.
        hideProgressHUD();
        return;
    }
    if (!isPlayWith3G()) return playContinuousVideos();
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
    if (!videoDetailModel || !videoDetailModel->continuous_play_videos) return;
    const auto& model = *videoDetailModel;
    UsageEvent::send("PlayVideo",
                     {{"VideoId", model.video_id.value_or("")}, {"VideoTitle", model.video_title.value_or("")}});
    const auto& videos = *model.continuous_play_videos;
    std::int64_t index = model.continuous_play_current_index;
    if (index < 0 || index >= static_cast<std::int64_t>(videos.size())) index = 0;
    auto player = VePlayerViewController::createAVPlayerViewWithEntityArray(videos, index, true, false);
    player->delegate = std::static_pointer_cast<VideoDetailViewController>(shared_from_this());
    presentViewController(player, true);
}

void VideoDetailViewController::showGDT_ADActionWithGDTMobInterstitial(
    const std::shared_ptr<services::InterstitialAd>& interstitial) {
    if (interstitial) interstitial->presentFromRootViewController(weak_from_this());
}

// --- Table ---

const CommentEntity* VideoDetailViewController::commentOfSection(std::int64_t section) const {
    if (!videoDetailModel || !videoDetailModel->comment_list) return nullptr;
    const auto& comments = *videoDetailModel->comment_list;
    const std::int64_t index = section - kFirstCommentSection;
    if (index < 0 || index >= static_cast<std::int64_t>(comments.size())) return nullptr;
    return &comments[static_cast<std::size_t>(index)];
}

std::int64_t VideoDetailViewController::shownReplies(const CommentEntity& comment) const {
    const auto given = static_cast<std::int64_t>(comment.sub_comment ? comment.sub_comment->size() : 0);
    return std::min(given, kShownReplies);
}

std::int64_t VideoDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    if (!videoDetailModel) return kFixedSections;
    const auto comments =
        static_cast<std::int64_t>(videoDetailModel->comment_list ? videoDetailModel->comment_list->size() : 0);
    return comments + kFixedSections + (videoDetailModel->total_comment >= kAllRepliesFrom ? 1 : 0);
}

std::int64_t VideoDetailViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section == kRelated) {
        const bool any =
            videoDetailModel && videoDetailModel->related_video && !videoDetailModel->related_video->empty();
        return any ? 1 : 0;
    }
    if (section < kFirstCommentSection) return 1;
    if (const auto* comment = commentOfSection(section)) {
        return 1 + shownReplies(*comment) + (comment->reply_count >= kAllRepliesFrom ? 1 : 0);
    }
    return 1;  // the all-comments row
}

ui::TableViewCellPtr VideoDetailViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    auto self = std::static_pointer_cast<VideoDetailViewController>(shared_from_this());
    const VideoDetailModel empty;
    const VideoDetailModel& model = videoDetailModel ? *videoDetailModel : empty;
    ui::TableViewCellPtr cell;
    switch (indexPath.section) {
    case kTitle: {
        auto row = dequeue<VideoTitleTableViewCell>(tableView, kTitleIdentifier);
        if (!row) row = std::make_shared<VideoTitleTableViewCell>(ui::TableViewCellStyle::Default, kTitleIdentifier);
        row->setDelegate(ui::WeakRef<VideoTitleTableViewDelegate>(self));
        row->reloadTitleDataWithTitle(model.video_title.value_or(""), model.play_count.value_or(""));
        cell = row;
        break;
    }
    case kFunction: {
        auto row = dequeue<VideoDetailFunctionTableViewCell>(tableView, kFunctionIdentifier);
        if (!row) {
            row = VideoDetailFunctionTableViewCell::loadFromInterfaceFile();
            row->setDelegate(ui::WeakRef<VideoDetailFunctionDetegate>(self));
        }
        row->favoritesButton()->setSelected(model.is_collected);
        row->favoritesButton()->setTitle(model.is_collected ? "已收藏" : "收藏");
        const std::string videoId = currentVideoEntity.video_id.value_or("");
        row->reloadDataWithVideoModel(model, hasDownloadedVideoWithVideoId(videoId),
                                      hasDownloadingVideoWithVideoId(videoId));
        cell = row;
        break;
    }
    case kDescription: {
        auto row = dequeue<VideoDescriptionTableViewCell>(tableView, kDescriptionIdentifier);
        if (!row)
            row =
                std::make_shared<VideoDescriptionTableViewCell>(ui::TableViewCellStyle::Value1, kDescriptionIdentifier);
        row->reloadDataWithDescription(model.video_description.value_or(""));
        cell = row;
        break;
    }
    case kLike: {
        auto row = dequeue<LikeVideoTableViewCell>(tableView, kLikeIdentifier);
        if (!row) {
            row = std::make_shared<LikeVideoTableViewCell>(ui::TableViewCellStyle::Value1, kLikeIdentifier);
            row->setDelegate(ui::WeakRef<LikeVideoTableViewCellDelegate>(self));
        }
        if (!islogin()) {
            row->junglePraiseOrNot(model);
        } else if (videoDetailDao().VideoHasPraiseWithVideoId(model.video_id.value_or(""))) {
            row->praiseButton()->setSelected(true);
            row->praiseButton()->setTitle(model.praise_count.value_or(""));
        } else {
            row->junglePraiseOrNot(model);
        }
        cell = row;
        break;
    }
    case kRelated: {
        auto row = dequeue<RelatedVideoTableViewCell>(tableView, kRelatedIdentifier);
        if (!row) {
            row = RelatedVideoTableViewCell::loadFromInterfaceFile();
            row->setDelegate(ui::WeakRef<RelatedVideoDelegate>(self));
        }
        const double width = ui::Application::shared().applicationFrame().width;
        row->moreButton()->setHidden(!model.has_more_related);
        auto line = row->lineOneLabel()->frame();
        line.width = width - (model.has_more_related ? 150 : 100);
        row->lineOneLabel()->setFrame(line);
        row->reloadRelatedVideoDataWithEntiy(model.related_video.value_or(std::vector<VideoEntity>{}));
        cell = row;
        break;
    }
    case kJoinDiscuss: {
        auto row = dequeue<JoinDiscussTableViewCell>(tableView, kJoinDiscussIdentifier);
        if (!row) {
            row = std::make_shared<JoinDiscussTableViewCell>(ui::TableViewCellStyle::Default, kJoinDiscussIdentifier);
            row->setDelegate(ui::WeakRef<JoinDiscussDelegate>(self));
        }
        row->lineTwoLabel()->setHidden(!model.comment_list || model.comment_list->empty());
        cell = row;
        break;
    }
    default:
        if (const auto* comment = commentOfSection(indexPath.section))
            return commentCell(tableView, *comment, indexPath.row);
        auto row = dequeue<AllCommentTableViewCell>(tableView, kAllCommentIdentifier);
        if (!row) {
            row = std::make_shared<AllCommentTableViewCell>(ui::TableViewCellStyle::Default, kAllCommentIdentifier);
            row->setDelegate(ui::WeakRef<AllCommentCellDelegate>(self));
        }
        cell = row;
        break;
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

ui::TableViewCellPtr VideoDetailViewController::commentCell(ui::TableView& tableView, const CommentEntity& comment,
                                                            std::int64_t row) {
    const std::int64_t replies = shownReplies(comment);
    if (row == 0) {
        auto cell = dequeue<CommentTableViewCell>(tableView, kCommentIdentifier);
        if (!cell) {
            cell = std::make_shared<CommentTableViewCell>(ui::TableViewCellStyle::Value1, kCommentIdentifier);
            cell->setBackgroundColor(ui::Color::whiteColor());
            auto self = std::static_pointer_cast<VideoDetailViewController>(shared_from_this());
            cell->setDelegate(ui::WeakRef<CommentTableViewCellDelegate>(self));
        }
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->reloadComentCellDataWithEntity(comment);
        return cell;
    }
    if (row <= replies) {
        auto cell = dequeue<SubCommentTableViewCell>(tableView, kSubCommentIdentifier);
        if (!cell)
            cell = std::make_shared<SubCommentTableViewCell>(ui::TableViewCellStyle::Default, kSubCommentIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->reloadComentCellDataWithEntity((*comment.sub_comment)[static_cast<std::size_t>(row - 1)]);
        cell->applyThreadPlacement(comment.reply_count, row);
        return cell;
    }
    auto cell = dequeue<AllReplyCommentTableViewCell>(tableView, kAllReplyIdentifier);
    if (!cell)
        cell = std::make_shared<AllReplyCommentTableViewCell>(ui::TableViewCellStyle::Value1, kAllReplyIdentifier);
    cell->allReplyLabel()->setText("查看所有 " + std::to_string(comment.reply_count) + "条 回复>");
    return cell;
}

double VideoDetailViewController::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    switch (indexPath.section) {
    case kTitle:
        return std::static_pointer_cast<VideoTitleTableViewCell>(cellForRowAtIndexPath(tableView, indexPath))
            ->cellHight;
    case kFunction: return kFunctionHeight;
    case kDescription:
        return std::static_pointer_cast<VideoDescriptionTableViewCell>(cellForRowAtIndexPath(tableView, indexPath))
            ->cellHight;
    case kLike: return kLikeHeight;
    case kRelated: return kRelatedHeight;
    case kJoinDiscuss: return kJoinDiscussHeight;
    default: break;
    }
    const auto* comment = commentOfSection(indexPath.section);
    if (!comment) return kAllCommentsHeight;
    if (indexPath.row > shownReplies(*comment)) return kAllRepliesHeight;
    auto cell = cellForRowAtIndexPath(tableView, indexPath);
    if (indexPath.row == 0) return std::static_pointer_cast<CommentTableViewCell>(cell)->cellHight;
    return std::static_pointer_cast<SubCommentTableViewCell>(cell)->cellHight;
}

void VideoDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto* comment = commentOfSection(indexPath.section);
    if (!comment || indexPath.row < 1) return;
    const std::string commentId = comment->comment_id.value_or("");
    auto replies = AllReplyViewController::createAllReplyViewControllerWithVideoId(
        currentVideoEntity.video_id.value_or(""), commentId, commentId, std::nullopt, std::nullopt);
    if (auto* nav = navigationController()) nav->pushViewController(replies, true);
}

// --- Actions ---

services::AnalyticsAttributes VideoDetailViewController::videoAttributes(const char* idKey) const {
    const VideoDetailModel empty;
    const VideoDetailModel& model = videoDetailModel ? *videoDetailModel : empty;
    return {{idKey, model.video_id.value_or("")}, {"VideoTitle", model.video_title.value_or("")}};
}

void VideoDetailViewController::videoDetailFunctionWithTag(ui::Button& sender) {
    switch (sender.tag()) {
    case kFavouriteTag:
        if (sender.isSelected()) return requestUnCollectVideo();
        if (islogin()) {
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
        foundation::NotificationCenter::defaultCenter().post(HideTipPopKey);
        return;
    default: return;
    }
}

void VideoDetailViewController::requestCollectVideo() {
    showProgressHUD();
    auto provider = std::make_shared<UserCollectVideoProvider>();
    collectVideoProvider = provider;
    provider->video_id = videoDetailModel ? videoDetailModel->video_id : std::nullopt;
    provider->requestUserCollectVideoHandler(
        [weak = ui::weakSelf(this)](bool isSuccess, foundation::OptionalError error) {
            auto self = weak.lock();
            if (!self) return;
            self->hideProgressHUD();
            if (error) return self->defaultFailedSolution(*error);
            if (!isSuccess || !self->videoDetailModel) return;
            self->userInteractionSolution("收藏成功");
            UsageEvent::send("Collection", self->videoAttributes("VideoId"));
            self->videoDetailModel->is_collected = true;
            self->reloadData();
        });
}

void VideoDetailViewController::requestUnCollectVideo() {
    showProgressHUD();
    auto provider = std::make_shared<UserUncollectVideoProvider>();
    uncollectVideoProvider = provider;
    provider->video_id = videoDetailModel ? videoDetailModel->video_id : std::nullopt;
    provider->requestUserUncollectVideoHandler(
        [weak = ui::weakSelf(this)](bool isSuccess, foundation::OptionalError error) {
            auto self = weak.lock();
            if (!self) return;
            self->hideProgressHUD();
            if (error) return self->defaultFailedSolution(*error);
            if (!isSuccess || !self->videoDetailModel) return;
            self->userInteractionSolution("取消收藏");
            UsageEvent::send("CancelCollection", self->videoAttributes("VideoId"));
            self->videoDetailModel->is_collected = false;
            self->reloadData();
        });
}

void VideoDetailViewController::shareAction() {
    std::vector<std::string> titles;
    std::vector<std::string> images;
    for (const auto& target : kShareTargets) {
        titles.emplace_back(target.title);
        images.emplace_back(target.image);
    }
    auto sheet = std::make_shared<ZRActivityView>(
        std::string("分享到社交平台"), std::static_pointer_cast<ZRActivityViewDelegate>(ui::weakSelf(this).lock()),
        std::string("取消"), titles, images);
    sheet->showInView(view());
}

void VideoDetailViewController::didClickOnImageIndex(std::int64_t index) {
    services::SecondaryAnalytics::shared().trackEvent("Share", "视频信息", videoAttributes("VideoID"));
    if (index < 0 || index >= static_cast<std::int64_t>(std::size(kShareTargets))) return;
    const ShareTarget& target = kShareTargets[index];
    const bool installed = index <= 1   ? services::WeChatApi::shared().isWXAppInstalled()
                           : index == 2 ? services::WeiboApi::shared().isWeiboAppInstalled()
                                        : services::QQApi::shared().isQQInstalled();
    if (!installed) return userInteractionSolution(target.missing);
    services::PrimaryAnalytics::shared().event("Share", {{"shareName", target.name}});
    services::SecondaryAnalytics::shared().trackEvent("Share", "分享平台", {{"shareName", target.name}});
    sendShare(index);
}

void VideoDetailViewController::praiseAction() {
    if (!videoDetailModel || videoDetailModel->is_praise) return;
    UsageEvent::send("PraiseVideos", videoAttributes("VideoID"));
    videoDetailModel->is_praise = true;
    if (islogin() && !videoDetailDao().localPraiseWithVideoDetailModel(*videoDetailModel)) {
        videoDetailModel->is_praise = false;
        return;
    }
    requestPraiseCount();
}

void VideoDetailViewController::requestPraiseCount() {
    auto provider = std::make_shared<PraiseVideoProvider>();
    praiseVideoProvider = provider;
    provider->video_id = currentVideoEntity.video_id;
    provider->requestPraiseVideoHandler(
        [weak = ui::weakSelf(this)](std::optional<PraiseVideoModel> result, foundation::OptionalError error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) return self->defaultFailedSolution(*error);
            if (!result) return;
            self->praiseVideoModel = std::move(result);
            if (self->videoDetailModel) self->videoDetailModel->praise_count = self->praiseVideoModel->praise_count;
            self->reloadData();
        });
}

void VideoDetailViewController::downloadAction() {
    UsageEvent::send("DownloadVideo");
    const std::string videoId = currentVideoEntity.video_id.value_or("");
    if (hasDownloadedVideoWithVideoId(videoId)) {
        UsageEvent::send("HasDownloaded");
        return userInteractionSolution("该视频已缓存完成");
    }
    if (islogin()) {
        auto alert = std::make_shared<ZRAlertView>(
            "", "", std::static_pointer_cast<ZRAlertViewDelegate>(ui::weakSelf(this).lock()), kCacheAlertStyle);
        alert->showInView(view());
        return;
    }
    if (hasDownloadingVideoWithVideoId(videoId)) return userInteractionSolution("该视频已在您的缓存列表中");
    // A second tap before the address came would queue the video twice.
    if (downloadUrlPending_) return;
    requestDownloadUrl();
}

void VideoDetailViewController::requestDownloadUrl() {
    showProgressHUD();
    auto provider = std::make_shared<GetDownloadUrlProvider>();
    downloadUrlProvider = provider;
    provider->video_id = currentVideoEntity.video_id;
    provider->current_url = "";
    downloadUrlPending_ = true;
    provider->requestGetDownloadUrlHandler(
        [weak = ui::weakSelf(this)](std::optional<DownloadUrlModel> result, foundation::OptionalError error) {
            auto self = weak.lock();
            if (!self) return;
            self->downloadUrlPending_ = false;
            self->hideProgressHUD();
            if (error) return self->defaultFailedSolution(*error);
            if (!result) return;
            self->downloadUrlModel = std::move(result);
            self->beginDownloadAction();
        });
}

void VideoDetailViewController::beginDownloadAction() {
    if (!downloadUrlModel) return;
    const VideoDetailModel empty;
    DownVideoModel record = DownloadEngine::videoPageRecord(
        currentVideoEntity.video_id.value_or(""), currentVideoEntity.video_title.value_or(""),
        currentVideoEntity.video_image, videoDetailModel ? *videoDetailModel : empty, *downloadUrlModel);
    record.setState(DownloadQueue::load().empty() ? DownloadState::Downloading : DownloadState::Waiting);
    // The engine queues the record once: it refuses a video stored or queued since the tap.
    if (!enqueueDownVideoModel(record))
        foundation::log("cache: video " + record.videoId.value_or("") + " was not queued");
    videoDetailTableView().reloadRowsAtIndexPaths({ui::IndexPath::forRow(0, kFunction)},
                                                  ui::TableViewRowAnimation::None);
}

void VideoDetailViewController::login() {
    presentViewController(std::make_shared<ZRBaseNavigationViewController>(LoginViewController::loginViewController()),
                          true);
}

void VideoDetailViewController::clickedOpenButton(std::int64_t tag) {
    if (tag != kSignInTag) return;
    UsageEvent::send("LoginOrRegister");
    if (islogin()) login();
}

void VideoDetailViewController::gotoWriteCommentViewAction() {
    if (islogin()) return login();
    UsageEvent::send("JoinComment", videoAttributes("VideoID"));
    const VideoDetailModel empty;
    const VideoDetailModel& model = videoDetailModel ? *videoDetailModel : empty;
    auto editor = WriteCommentViewController::createWriteCommentViewControllerWithVideoId(
        model.video_id.value_or(""), true, std::nullopt, std::nullopt, std::nullopt);
    editor->setTitle(model.video_title.value_or(""));
    auto* nav = navigationController();
    if (nav) nav->presentViewController(std::make_shared<ZRBaseNavigationViewController>(editor), true);
}

void VideoDetailViewController::gotoAllCommentViewAction() {
    UsageEvent::send("AllComments", videoAttributes("VideoID"));
    auto screen = AllCommentViewController::createAllCommentViewControllerWithVideoId(
        videoDetailModel ? videoDetailModel->video_id.value_or("") : "");
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

void VideoDetailViewController::gotoAllReplyViewWithComment_id(const std::string& commentId) {
    auto replies = AllReplyViewController::createAllReplyViewControllerWithVideoId(
        currentVideoEntity.video_id.value_or(""), commentId, commentId, std::nullopt, std::nullopt);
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
        videoDetailModel ? videoDetailModel->video_id.value_or("") : "");
    screen->delegate = ui::WeakRef<MoreRelateVideoViewDetegate>(ui::weakSelf(this).lock());
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

void VideoDetailViewController::gotoVideoDetaViewWithIndex(std::int64_t index) {
    if (!videoDetailModel || !videoDetailModel->related_video) return;
    const auto& related = *videoDetailModel->related_video;
    if (index < 0 || index >= static_cast<std::int64_t>(related.size())) return;
    UsageEvent::send("ChooseVideo", {{"CurrentView", "RelatedView"}});
    showRelatedVideo(related[static_cast<std::size_t>(index)]);
}

void VideoDetailViewController::gotoVideoDetailViewWithVideoEntity(const VideoEntity& entity) {
    showRelatedVideo(entity);
}

void VideoDetailViewController::showRelatedVideo(const VideoEntity& entity) {
    currentVideoEntity = entity;
    videoDetailTableView().scrollRectToVisible({0, 0, 1, 1}, false);
    requestData();
}

void VideoDetailViewController::gotoErrorRecoveryView() {
    auto report = ErrorReocveryViewController::createErrorRecoveryViewController();
    report->delegate = ui::WeakRef<ErrorRecoveryViewDelegate>(ui::weakSelf(this).lock());
    report->video_id = videoDetailModel ? videoDetailModel->video_id.value_or("") : "";
    report->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(report, true);
}

void VideoDetailViewController::sendShare(std::int64_t index) {
    if (!videoDetailModel) return;
    // The header picture as it shows now: its placeholder until the picture has loaded.
    const ui::ImagePtr thumb = tableHeaderImage_ ? tableHeaderImage_->image() : nullptr;
    switch (index) {
    case 0: return ShareHelper::sendWXAppContent(ShareHelper::kSceneSession, *videoDetailModel, thumb);
    case 1: return ShareHelper::sendWXAppContent(ShareHelper::kSceneTimeline, *videoDetailModel, thumb);
    case 2: return ShareHelper::sendWeiboContentWithVideo(*videoDetailModel, thumb);
    case 3: return ShareHelper::sendQQContentWithVideo(*videoDetailModel, thumb);
    default: return;
    }
}

void VideoDetailViewController::showSubmitSuccessInfo() { userInteractionSolution("提交反馈成功！"); }
