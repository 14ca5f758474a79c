#pragma once
// Every comment of a video, ten at a time, each with the replies the service embeds in it: one
// section per comment. Pull-down reloads from the first comment, pull-up asks for the next ten
// (an empty page adds nothing and ends nothing). A reload supersedes a page request still out,
// and a pull-up while a request is out is ignored, so no stale or doubled page is applied.
// "参与讨论" opens the comment editor, or the login screen while nobody is signed in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comments/CommentTableViewCellDelegate.h"
#include "comments/WriteCommentViewDelegate.h"
#include "core/records/CommentEntity.h"
#include "shell/ScreenCompletion.h"
#include "shell/ZRBaseTableViewController.h"

class GetVideoCommentProvider;

class AllCommentViewController : public ZRBaseTableViewController,
                                 public CommentTableViewCellDelegate,
                                 public WriteCommentViewDelegate {
public:
    static constexpr std::int64_t kPageSize = 10;
    static constexpr std::int64_t kShownReplies = 3;
    static constexpr std::int64_t kAllRepliesFrom = 4;  // reply_count from which a section ends in a see-all row
    static constexpr double kAllRepliesHeight = 40;

    // The rows of a comment's section from its reply_count and its k embedded replies.
    enum class RowKind { Comment, Reply, AllReplies, Empty };
    static std::int64_t numberOfRows(std::int64_t replyCount, std::int64_t embedded);
    static RowKind rowKind(std::int64_t replyCount, std::int64_t embedded, std::int64_t row);

    static std::shared_ptr<AllCommentViewController> createAllCommentViewControllerWithVideoId(
        const std::string& videoId);
    AllCommentViewController();
    ~AllCommentViewController() override;

    const std::string& videoId() const { return videoId_; }
    const std::shared_ptr<GetVideoCommentProvider>& videoCommenProvider() const { return videoCommenProvider_; }
    ui::TableView& allCommentTableView() { return *tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loads a page: from the first comment (true) or the next one.
    void requestDataWithHeader(bool header);
    void beginRefreshFromHeader() override { requestDataWithHeader(true); }
    void beginRefreshFromFooter() override { requestDataWithHeader(false); }
    void refreshAllCommentPages() override { requestDataWithHeader(true); }
    void joinDiscussAction();

    void gotoAllReplyViewWithComment_id(const std::string& commentId) override;
    void gotoShowImageViewWithImage(const ui::ImagePtr& image) override;

    // --- Table ---
    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    const CommentEntity* commentOfSection(std::int64_t section) const;
    void pushAllReplies(const std::string& commentId);

    std::shared_ptr<GetVideoCommentProvider> videoCommenProvider_;
    screencompletion::Latest pages_;  // a reload overtakes the request out; its reply is dropped
    bool requestOut_ = false;         // the latest request has no reply yet
    std::string videoId_;
    std::vector<CommentEntity> allCommentArray_;
};
