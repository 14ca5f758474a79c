#pragma once
// One comment with every reply to it, and the reply bar under them. The bar answers the comment,
// or a reply after its "回复" was tapped ("@name" then shows in the bar); a sent reply is written
// to the service and the comment fetched again. Sending needs a signed-in user: signed out, the
// login screen opens and the text stays. After a send the target returns to the comment; a
// failed send puts its text back into the bar when nothing has been typed since.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "comments/ReplyCommentTableViewCellDelegate.h"
#include "comments/ReplySubCommentTableViewCellDelegate.h"
#include "core/records/CommentEntity.h"
#include "platform/ui/TableView.h"
#include "shell/ZRBaseTableViewController.h"

class GetCommentDetailProvider;
class ReplyBar;
class WriteCommentProvider;

class AllReplyViewController : public ZRBaseTableViewController,
                               public ReplyCommentTableViewCellDelegate,
                               public ReplySubCommentTableViewCellDelegate {
public:
    static constexpr const char* kPlaceholder = "参与小伙伴们的讨论";
    static constexpr double kNoCommentHeight = 90;

    static std::shared_ptr<AllReplyViewController> createAllReplyViewControllerWithVideoId(
        const std::string& videoId, const std::string& commentId, const std::string& parentId,
        const std::optional<std::string>& replyId, const std::optional<std::string>& replyName);
    AllReplyViewController();
    ~AllReplyViewController() override;

    // The video and the comment shown; the reply target is the comment (no replyid) or one of its
    // replies, set by the factory and by a row's "回复".
    const std::string& videoid() const { return videoid_; }
    const std::string& commentId() const { return commentId_; }
    const std::string& parentid() const { return parentid_; }
    const std::optional<std::string>& replyid() const { return replyid_; }
    const std::optional<std::string>& replyName() const { return replyName_; }

    const std::shared_ptr<GetCommentDetailProvider>& commentDetailProvider() const { return commentDetailProvider_; }
    const std::shared_ptr<WriteCommentProvider>& writeCommentProvider() const { return writeCommentProvider_; }
    ui::TableView& allReplyTableView() { return *tableView(); }
    const std::shared_ptr<ReplyBar>& replyBar() const { return replyBar_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestData();
    void reloadData();
    void sendCommentAction();
    void requestSendComment(const std::string& text);
    void hideKeyBroad();
    // Brings reply `index` of the comment to the table's top on the next turn of the run loop.
    void scrollToFocusCellWithIndex(std::int64_t index);
    void scrollToFocusCellWithId(const std::string& replyId, ui::TableViewScrollPosition position);

    // --- Rows ---
    void toReplyCommentWithVideoid(const std::string& videoId, const std::string& parentId,
                                   const std::string& replyName) override;
    void toReplyUserCommentWithVideoid(const std::string& videoId, const std::string& parentId,
                                       const std::string& replyId, const std::string& replyName,
                                       const std::optional<records::RecordDate>& realDate, double cellHight,
                                       std::int64_t indexRow) override;
    void toShowCommentImageWithImage(const ui::ImagePtr& image) override;

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
    std::int64_t replyCount() const;
    void setPlaceholder(const std::string& placeholder);

    std::string videoid_;
    std::string commentId_;
    std::string parentid_;
    std::optional<std::string> replyid_;
    std::optional<std::string> replyName_;
    std::optional<records::RecordDate> realDate_;
    CommentEntity commentEntity_;
    std::shared_ptr<GetCommentDetailProvider> commentDetailProvider_;
    std::shared_ptr<WriteCommentProvider> writeCommentProvider_;
    std::shared_ptr<ReplyBar> replyBar_;
};
