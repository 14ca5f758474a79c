/*
 * Lists the feedback threads whose ids are stored on this device and leads on to a thread or to
 * the form for a new one. At each appearance viewWillAppear reads the ids and requestList sends
 * them; the reply replaces opinionsArray_ and reloads the table. The table callbacks all work from
 * that array and turn an empty one into a single placeholder row. Coming back from a pushed screen
 * runs the same path again, which refreshes the list and its marks.
 */
#include "support/FeedbackTableViewController.h"

#include <algorithm>

#include "core/providers/GetFeedbackListProvider.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/Result.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "support/DetailOpinionsViewController.h"
#include "support/FeedbackIds.h"
#include "support/NoOpinionTableViewCell.h"
#include "support/OpinionsTableViewCell.h"
#include "support/SubmitFeedbackViewController.h"

namespace {
constexpr char kThreadCellId[] = "OpinionsTableViewCell";
constexpr char kEmptyCellId[] = "NoOpinionTableViewCell";
}  // namespace

FeedbackTableViewController::FeedbackTableViewController() { setTitle("意见反馈"); }
FeedbackTableViewController::~FeedbackTableViewController() = default;

void FeedbackTableViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("Feedback");
    setTitle("意见反馈");
    auto& table = *tableView();
    table.setBackgroundColor(ui::Color::whiteColor());
    opinionsArray_.clear();
    table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    const double height = view().height();
    ui::Rect frame = table.frame();
    // Leaves out the height of the button bar: a view 600 high gives a table of 600 - 52 = 548.
    frame.height = height - kBarHeight;
    table.setFrame(frame);

    opinionView_ = std::make_shared<ui::View>(ui::Rect{0, height - 115, frame.width, kBarHeight});
    opinionView_->setBackgroundColor(ui::Color::clear());
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0, frame.width, 0.5});
    line->setBackgroundColor(ui::Color::lightGray());
    opinionView_->addSubview(line);
    view().addSubview(opinionView_);

    const ui::Rect bar = opinionView_->frame();
    // The button is added to the screen's view and not to the bar, so the bar's origin is part of
    // its frame. With 7 points above and below, 38 fills the bar's 52; a bar 320 wide gives a
    // button of 306.
    opinionButton_ = std::make_shared<ui::Button>(ui::Rect{bar.x + 7, bar.y + 7, bar.width - 14, 38});
    opinionButton_->setBackgroundColor(VelloraColor::themeYellowColor());
    opinionButton_->setCornerRadius(3);
    opinionButton_->setClipsToBounds(true);
    opinionButton_->setTitle("新建反馈");
    opinionButton_->setTitleColor(ui::Color::whiteColor());
    opinionButton_->titleLabel().setFont(ui::Font::systemFont(17));
    // The screen owns the button and the button owns its action, so a strong capture here would
    // keep the screen alive in a cycle.
    auto weak = ui::weakSelf(this);
    opinionButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->newFeedbackAction();
    });
    view().addSubview(opinionButton_);
}

void FeedbackTableViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
    // Read again at each appearance, so an id appended while another screen was on top is part of
    // the next request.
    opinionsIdArray_ = FeedbackIds::read();
    requestList();
}

void FeedbackTableViewController::requestList() {
    auto provider = std::make_shared<GetFeedbackListProvider>();
    // Stored before the request starts, because latestOf is given this member to tell the newest
    // request from older ones.
    getFeedbackListProvider_ = provider;
    provider->feedback_ids = opinionsIdArray_;
    // An older reply arriving late would bring back marks already read.
    provider->requestGetFeedbackListHandler(
        completionFor(screencompletion::latestOf(this, &FeedbackTableViewController::getFeedbackListProvider_),
                      screencompletion::keep([](const std::optional<std::vector<FeedbackEntity>>& list) {
                          // Works on the reply and the stored record alone, without self. A
                          // missing list is passed on as an empty one.
                          isStillHasNewReply(list ? *list : std::vector<FeedbackEntity>{});
                      }),
                      [](const auto& self, std::optional<std::vector<FeedbackEntity>> list) {
                          // A reply without a list empties the array, so the reload shows the
                          // placeholder row.
                          self->opinionsArray_ = std::move(list).value_or(std::vector<FeedbackEntity>{});
                          self->tableView()->reloadData();
                      }));
}

// Can clear the flag but never sets it. One thread with an unread answer is enough to leave the
// record as it is, while an empty list counts as having none and clears it.
void FeedbackTableViewController::isStillHasNewReply(const std::vector<FeedbackEntity>& list) {
    if (std::any_of(list.begin(), list.end(), [](const FeedbackEntity& e) { return e.has_new_reply; })) return;
    auto user = UserSession::getUserInfoEntity();
    if (!user) return;
    user->feedback_has_new_reply = false;
    // The changed record is handed back to the session so that the cleared flag is stored.
    UserSession::saveUserInfoEntity(user);
}

void FeedbackTableViewController::showSubmitFeedbackSuccessInfo() { userInteractionSolution(kSubmittedToast); }

void FeedbackTableViewController::newFeedbackAction() {
    UsageEvent::send("NewFeedback");
    auto form = std::make_shared<SubmitFeedbackViewController>();
    // The form gets a weak reference, so it can report a sent feedback to this list without owning
    // it.
    form->setDelegate(ui::WeakRef<SubmitFeedbackViewDelegate>(ui::weakSelf(this).lock()));
    if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

std::int64_t FeedbackTableViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    // An empty list still has one row, which carries the placeholder cell; the cell, height and
    // selection callbacks make the same distinction.
    return opinionsArray_.empty() ? 1 : static_cast<std::int64_t>(opinionsArray_.size());
}

ui::TableViewCellPtr FeedbackTableViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    // The two kinds of cell have separate reuse identifiers, so a placeholder is not dequeued for
    // a thread.
    if (opinionsArray_.empty()) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kEmptyCellId);
        if (!cell) cell = std::make_shared<NoOpinionTableViewCell>(ui::TableViewCellStyle::Default, kEmptyCellId);
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<OpinionsTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kThreadCellId));
    if (!cell) cell = std::make_shared<OpinionsTableViewCell>(ui::TableViewCellStyle::Default, kThreadCellId);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < opinionsArray_.size()) cell->reloaOpinionsCellWithEntity(opinionsArray_[row]);
    return cell;
}

double FeedbackTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // The placeholder takes the whole height of the view, a thread the fixed height of its cell.
    return opinionsArray_.empty() ? view().height() : OpinionsTableViewCell::kHeight;
}

void FeedbackTableViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A tap on the placeholder ends here: row 0 is not below a size of 0.
    if (row >= opinionsArray_.size()) return;
    auto thread = std::make_shared<DetailOpinionsViewController>();
    // Set before the push, because the thread screen loads its messages when it appears.
    thread->setFeedback_id(opinionsArray_[row].feedback_id.value_or(""));
    if (auto* nav = navigationController()) nav->pushViewController(thread, true);
}
