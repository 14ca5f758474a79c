/*
 * Shows one feedback entry as a table, the opinion in row 0 and its messages below, with a reply
 * bar for answering. Every appearance requests the whole detail, and the answer replaces the model
 * before the table reloads, so the rows are derived from detailModel_ alone. A sent reply is not
 * added to the rows by hand: its success requests the detail again. The bar is created when the
 * view loads and follows the keyboard only between appearing and disappearing.
 */
#include "support/DetailOpinionsViewController.h"

#include <algorithm>

#include "shell/ReplyBar.h"
#include "core/providers/GetFeedbackDetailProvider.h"
#include "core/providers/ReplyFeedbackProvider.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/ZRTextView.h"
#include "support/OpinionInfoTableViewCell.h"
#include "support/ReplyOpinionTableViewCell.h"

namespace {
constexpr char kInfoCellId[] = "OpinionInfoTableViewCell";
constexpr char kMessageCellId[] = "ReplyOpinionTableViewCell";
}  // namespace

DetailOpinionsViewController::DetailOpinionsViewController() { setTitle("反馈详情"); }
DetailOpinionsViewController::~DetailOpinionsViewController() = default;

void DetailOpinionsViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("反馈详情");
    UsageEvent::send("FeedbackDetail");
    detailModel_ = FeedbackDetailModel{};
    replyBar_ = ReplyBar::create(view(), *tableView(), {"", "回复"});
    // The screen holds the bar and the bar holds these callbacks, so they take the screen weakly;
    // a strong capture would let the two keep each other alive.
    replyBar_->onSend = [weak = ui::weakSelf(this)] {
        if (auto self = weak.lock()) self->sendCommentAction();
    };
    replyBar_->onKeyboard = [weak = ui::weakSelf(this)](bool shows) {
        // Only the keyboard's arrival scrolls; when it leaves, the table stays where it is.
        if (auto self = weak.lock(); self && shows) self->scrollToNewestMessage();
    };
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void DetailOpinionsViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    showWhiteBarWithoutTabs();
    requestData();
    replyBar_->startObservingKeyboard();
}

void DetailOpinionsViewController::viewWillDisappear(bool animated) {
    ZRBaseTableViewController::viewWillDisappear(animated);
    // Pairs with the start in viewWillAppear(), so a keyboard raised on another screen does not
    // move this one's bar.
    replyBar_->stopObservingKeyboard();
}

void DetailOpinionsViewController::requestData() {
    showProgressHUD();
    auto provider = std::make_shared<GetFeedbackDetailProvider>();
    getFeedbackDetailProvider_ = provider;
    provider->feedback_id = feedback_id_;
    provider->requestGetFeedbackDetailHandler(completionFor(this, [](const auto& self, FeedbackDetailModel model) {
        // The row count comes from the model, so the reload must follow the replacement directly;
        // otherwise the table would go on with the old count over a new list.
        self->detailModel_ = std::move(model);
        self->tableView()->reloadData();
    }));
}

void DetailOpinionsViewController::sendCommentAction() {
    // A copy taken before the bar is emptied below. The failure handler carries it along, so the
    // user gets the words back if sending fails.
    const std::string text = replyBar_->text();
    if (text.empty()) return;
    showProgressHUD();
    auto provider = std::make_shared<ReplyFeedbackProvider>();
    replyFeedbackProvider_ = provider;
    provider->feedback_id = feedback_id_;
    provider->chat_content = text;
    provider->requestReplyFeedbackHandler(completionFor(
        this,
        [](const auto& self, const FeedbackChatsEntity&) {
            self->replyBar_->commentTextView()->resignFirstResponder();
            self->userInteractionSolution(kRepliedToast);
            // The entity in the answer is ignored; the new request brings the reply in with the
            // rest of the messages.
            self->requestData();
        },
        [text](const auto& self, const foundation::Error&) { self->replyBar_->restoreText(text); }));
    // The bar empties at once; after a send it rests one bar height above the bottom.
    replyBar_->reset(ReplyBar::kBarHeight);
}

void DetailOpinionsViewController::scrollToNewestMessage() {
    auto table = tableView();
    // With two messages there are three rows, so the last is row 2. Without messages it is row 0,
    // the opinion itself, so the index is never negative.
    const std::int64_t last = numberOfRowsInSection(*table, 0) - 1;
    const double top = table->rectForRowAtIndexPath({0, last}).y;
    // As far as the content allows: the keyboard may change no size to bring the offset back.
    const double y = std::clamp(top + 64 - view().frame().y, table->minContentOffset().y, table->maxContentOffset().y);
    ui::View::animate(kScrollDuration, [table, y] { table->setContentOffset({table->contentOffset().x, y}); });
}

std::int64_t DetailOpinionsViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    // The opinion's row is there even when the list is null or empty, so the table has a row
    // before the first answer arrives.
    return 1 + static_cast<std::int64_t>(detailModel_.chats_list ? detailModel_.chats_list->size() : 0);
}

ui::TableViewCellPtr DetailOpinionsViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<OpinionInfoTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kInfoCellId));
        // Reached when the queue has no cell to reuse or the cast to this type fails.
        if (!cell) cell = std::make_shared<OpinionInfoTableViewCell>(ui::TableViewCellStyle::Default, kInfoCellId);
        cell->reloadOpinionInfoCellWithModel(detailModel_);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ReplyOpinionTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kMessageCellId));
    if (!cell) cell = std::make_shared<ReplyOpinionTableViewCell>(ui::TableViewCellStyle::Default, kMessageCellId);
    // Row 1 shows message 0. A row past the end of the list still gets a cell, since the table
    // needs one, but nothing is filled in.
    const auto index = static_cast<std::size_t>(indexPath.row - 1);
    if (detailModel_.chats_list && index < detailModel_.chats_list->size())
        cell->reloadReplyOpinionCellWithEntity((*detailModel_.chats_list)[index]);
    return cell;
}

double DetailOpinionsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Built and filled as for display, so the height is the one the row lays out.
    if (indexPath.row == 0) {
        // A fresh cell serves only for measuring and takes none from the table's reuse queue. Its
        // height is read after filling, because that depends on the content. Any change to how
        // cellForRowAtIndexPath() fills a row has to be made here too, or rows and heights drift
        // apart.
        auto cell = std::make_shared<OpinionInfoTableViewCell>(ui::TableViewCellStyle::Default, kInfoCellId);
        cell->reloadOpinionInfoCellWithModel(detailModel_);
        return cell->cellHight;
    }
    auto cell = std::make_shared<ReplyOpinionTableViewCell>(ui::TableViewCellStyle::Default, kMessageCellId);
    const auto index = static_cast<std::size_t>(indexPath.row - 1);
    if (detailModel_.chats_list && index < detailModel_.chats_list->size())
        cell->reloadReplyOpinionCellWithEntity((*detailModel_.chats_list)[index]);
    return cell->cellHight;
}

void DetailOpinionsViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    // Only a drag of the table itself puts the keyboard away; a drag reported for another scroll
    // view leaves it up.
    if (&scrollView == tableView().get()) replyBar_->hideKeyBroad();
}
