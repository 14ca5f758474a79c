#include "video/VideoDetailViewController.h"

#include <algorithm>

#include "comments/AllCommentTableViewCell.h"
#include "comments/AllReplyCommentTableViewCell.h"
#include "comments/AllReplyViewController.h"
#include "comments/CommentTableViewCell.h"
#include "comments/JoinDiscussTableViewCell.h"
#include "comments/SubCommentTableViewCell.h"
#include "core/db/VideoDetailDao.h"
#include "core/providers/GetVideoDetailProvider.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/Block.h"
#include "shell/UsageEvent.h"
#include "shell/ZRKeys.h"
#include "video/LikeVideoTableViewCell.h"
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
    videoDetailTableView().reloadRowsAtIndexPaths({ui::IndexPath::forRow(0, kFunction)}, ui::TableViewRowAnimation::None);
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
            if (auto self = std::static_pointer_cast<VideoDetailViewController>(weak.lock())) self->playContinuousVideos();
        },
        [weak] {
            if (auto self = std::static_pointer_cast<VideoDetailViewController>(weak.lock())) self->hideProgressHUD();
        });
}

void VideoDetailViewController::playContinuousVideos() {
    if (!videoDetailModel || !videoDetailModel->continuous_play_videos) return;
    const auto& model = *videoDetailModel;
    UsageEvent::send("PlayVideo", {{"VideoId", model.video_id.value_or("")}, {"VideoTitle", model.video_title.value_or("")}});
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
    const auto comments = static_cast<std::int64_t>(videoDetailModel->comment_list ? videoDetailModel->comment_list->size() : 0);
    return comments + kFixedSections + (videoDetailModel->total_comment >= kAllRepliesFrom ? 1 : 0);
}

std::int64_t VideoDetailViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section == kRelated) {
        const bool any = videoDetailModel && videoDetailModel->related_video && !videoDetailModel->related_video->empty();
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
        if (!row) row = std::make_shared<VideoDescriptionTableViewCell>(ui::TableViewCellStyle::Value1, kDescriptionIdentifier);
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
        if (const auto* comment = commentOfSection(indexPath.section)) return commentCell(tableView, *comment, indexPath.row);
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
        if (!cell) cell = std::make_shared<SubCommentTableViewCell>(ui::TableViewCellStyle::Default, kSubCommentIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->reloadComentCellDataWithEntity((*comment.sub_comment)[static_cast<std::size_t>(row - 1)]);
        cell->applyThreadPlacement(comment.reply_count, row);
        return cell;
    }
    auto cell = dequeue<AllReplyCommentTableViewCell>(tableView, kAllReplyIdentifier);
    if (!cell) cell = std::make_shared<AllReplyCommentTableViewCell>(ui::TableViewCellStyle::Value1, kAllReplyIdentifier);
    cell->allReplyLabel()->setText("查看所有 " + std::to_string(comment.reply_count) + "条 回复>");
    return cell;
}

double VideoDetailViewController::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    switch (indexPath.section) {
    case kTitle:
        return std::static_pointer_cast<VideoTitleTableViewCell>(cellForRowAtIndexPath(tableView, indexPath))->cellHight;
    case kFunction: return kFunctionHeight;
    case kDescription:
        return std::static_pointer_cast<VideoDescriptionTableViewCell>(cellForRowAtIndexPath(tableView, indexPath))->cellHight;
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
