/*
 * Loads the followed grades, keeps a working list of their ids while the user ticks, and sends
 * that list whole when saving. Ticks arrive from the grade pane through
 * saveSubsrcriptionVideoWithSubjectIndex, which updates model_ and posts the new list for the
 * pane's limit. oldSubscription_ids_ holds the list as last loaded or saved, and comparing it with
 * the working list decides whether leaving needs a question. isUpdateSubscription_ remembers a
 * successful save until the screen closes.
 */
#include "browse/SubscriptionVideoViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/providers/GetSubscriptionListProvider.h"
#include "core/providers/UserSubscriptionProvider.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "shell/Block.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"

SubscriptionVideoViewController::SubscriptionVideoViewController() { setTitle("管理订阅"); }
SubscriptionVideoViewController::~SubscriptionVideoViewController() = default;

std::shared_ptr<SubscriptionVideoViewController> SubscriptionVideoViewController::createSubscriptionVideoView() {
    return std::make_shared<SubscriptionVideoViewController>();
}

void SubscriptionVideoViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    requestSubscriptionList();
}

std::vector<std::string> SubscriptionVideoViewController::workingList() const {
    std::vector<std::string> ids;
    // Gives an empty list while nothing is loaded, so callers need no check of their own.
    if (model_ && model_->subscription_ids)
        for (const auto& id : *model_->subscription_ids) ids.push_back(id.text().value_or(""));
    return ids;
}

// The comparison includes order: from a, b, unticking and ticking a again gives b, a, which counts
// as a change.
bool SubscriptionVideoViewController::hasChanges() const { return model_ && workingList() != oldSubscription_ids_; }

void SubscriptionVideoViewController::requestSubscriptionList() {
    showProgressHUD();
    auto provider = std::make_shared<GetSubscriptionListProvider>();
    // The member holds the provider while the request runs; both outcomes release it.
    subscriptionListProvider_ = provider;
    provider->requestGetSubscriptionListHandler(completionFor(
        this,
        [](const auto& self, SubscriptionVideoModel loaded) {
            self->subscriptionListProvider_.reset();
            // Later code dereferences subject_list and subscription_ids without a check, so both
            // are filled here even when the reply lacks them.
            if (!loaded.subject_list) loaded.subject_list.emplace();
            // The working list holds texts: a number id becomes its decimal text.
            std::vector<records::JsonValue> ids;
            if (loaded.subscription_ids)
                for (const auto& id : *loaded.subscription_ids)
                    if (auto text = id.text()) ids.emplace_back(*text);
            loaded.subscription_ids = std::move(ids);
            self->model_ = std::move(loaded);
            // Taken after the ids became texts, so a freshly loaded screen compares equal and
            // shows no changes.
            self->oldSubscription_ids_ = self->workingList();
            self->layoutView();
        },
        [](const auto& self, const foundation::Error&) { self->subscriptionListProvider_.reset(); }));
}

// Makes a new button and replaces the bar's right item with it; runs when the list has loaded and
// again after each stored tick.
void SubscriptionVideoViewController::installSaveButton() {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 27});
    button->setTitle("保存");
    button->setTitleColor(VelloraColor::themeYellowColor());
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    // A weak reference, because the screen owns the button item and a strong one in the action
    // would keep the screen alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<SubscriptionVideoViewController>(weak.lock()))
            self->saveButtonAction();
    });
    saveButtonItem_ = ui::BarButtonItem::withCustomView(button);
    navigationItem().setRightBarButtonItem(saveButtonItem_);
}

void SubscriptionVideoViewController::layoutView() {
    installSaveButton();
    auto self = std::static_pointer_cast<SubscriptionVideoViewController>(shared_from_this());
    const auto& subjects = *model_->subject_list;

    subscriptionLeftView_ = SubscriptionleftViewController::createSubscriptionLeftViewWithSubjectList(subjects);
    subscriptionLeftView_->setDelegate(ui::WeakRef<SubscriptionleftDelegate>(self));
    addChildViewController(subscriptionLeftView_);
    subscriptionLeftView_->view().setFrame({0, 0, 0, view().height()});  // takes no room
    view().addSubview(subscriptionLeftView_->viewPtr());
    subscriptionLeftView_->didMoveToParentViewController(this);

    // Without subjects no grade pane is made, so subscriptionRightView_ stays null and users of it
    // must check.
    if (subjects.empty()) return;
    subscriptionRightView_ = SubscriptionRightViewController::createSubscriptionRightViewWithGradeList(
        subjects.front().grade_list.value_or(std::vector<GradeEntity>{}), 0);
    subscriptionRightView_->setDelegate(ui::WeakRef<SubscriptionRightDelegate>(self));
    // The pane starts with no room for another tick, so it needs this first value; later ones
    // reach it through the notification.
    subscriptionRightView_->setHas_subscription(workingList().size() < kMaxSubscriptions);
    addChildViewController(subscriptionRightView_);
    // The left pane is 0 wide at x = 0, so this is 0 and the grades take the full width.
    const double left = subscriptionLeftView_->view().right();
    subscriptionRightView_->view().setFrame({left, 0, view().width() - left, view().height()});
    view().addSubview(subscriptionRightView_->viewPtr());
    subscriptionRightView_->didMoveToParentViewController(this);
}

void SubscriptionVideoViewController::showSubscriptionRightViewWithGradeList(const std::vector<GradeEntity>& gradeList,
                                                                             std::int64_t SubIndex) {
    if (subscriptionRightView_)
        subscriptionRightView_->reloadSubscriptionRightViewDataWithGradeList(gradeList, SubIndex);
}

void SubscriptionVideoViewController::saveSubsrcriptionVideoWithSubjectIndex(std::int64_t subjectIndex,
                                                                             std::int64_t withGradeIndex,
                                                                             bool has_Subscription) {
    // Both indices come from the panes' rows and are checked against the model before use, as is a
    // subject without a grade list.
    if (!model_ || subjectIndex < 0 || withGradeIndex < 0) return;
    auto& subjects = *model_->subject_list;
    if (static_cast<std::size_t>(subjectIndex) >= subjects.size()) return;
    auto& grades = subjects[static_cast<std::size_t>(subjectIndex)].grade_list;
    if (!grades || static_cast<std::size_t>(withGradeIndex) >= grades->size()) return;
    GradeEntity& grade = (*grades)[static_cast<std::size_t>(withGradeIndex)];
    grade.is_subscription = has_Subscription;

    const std::string id = grade.grade_id.value_or("");
    auto& ids = *model_->subscription_ids;
    const auto same = [&](const records::JsonValue& v) { return v.text().value_or("") == id; };
    // Unticking removes every copy of the id, and ticking adds it only when absent, so this step
    // brings in no duplicates.
    if (!has_Subscription)
        ids.erase(std::remove_if(ids.begin(), ids.end(), same), ids.end());
    else if (std::none_of(ids.begin(), ids.end(), same))
        ids.emplace_back(id);

    // Posted only after the list has changed, because the grade pane counts the ids in the message
    // to decide whether a further tick fits.
    foundation::NotificationCenter::defaultCenter().post(SubscriptionCountNotification, nullptr,
                                                         foundation::Json(workingList()));
    installSaveButton();
}

void SubscriptionVideoViewController::saveButtonAction() {
    if (userSubscriptionProvider_) return;  // a save is on its way
    saveSubscription({});
}

void SubscriptionVideoViewController::saveSubscription(std::function<void(bool)> done) {
    // A copy of what is sent: the reply handler needs exactly this list, whatever the user ticks
    // meanwhile.
    const auto ids = workingList();
    // An empty list sends no usage event, but the request below still goes out, so unfollowing
    // everything can be saved.
    if (!ids.empty())
        UsageEvent::send("SaveSubscribe",
                         services::AnalyticsAttributes{{"SubscribeNumber", foundation::Json(ids).dump()}});
    showProgressHUD();
    auto provider = std::make_shared<UserSubscriptionProvider>();
    userSubscriptionProvider_ = provider;
    provider->subscription_ids = ids;
    provider->requestUserSubscriptionHandler(completionFor(
        this,
        [ids, done](const auto& self, bool saved) {
            self->userSubscriptionProvider_.reset();
            if (!saved) {
                self->userInteractionSolution(kSaveFailedToast);
            } else {
                // The list that was sent becomes the new baseline, so ticks made while the save
                // was running still count as unsaved changes.
                self->oldSubscription_ids_ = ids;
                self->userInteractionSolution(kSavedToast);
                self->isUpdateSubscription_ = true;
            }
            if (done) done(saved);
        },
        [done](const auto& self, const foundation::Error&) {
            // Releasing the provider also lets the save button work again, since saveButtonAction
            // ignores taps while it is set.
            self->userSubscriptionProvider_.reset();
            if (done) done(false);
        }));
}

void SubscriptionVideoViewController::leave() { screencompletion::popSelf(*this); }

bool SubscriptionVideoViewController::navigationShouldPopOnBackButton() {
    if (!hasChanges()) {
        // Nothing is left to save, but an earlier save on this screen still has to refresh the
        // home rows.
        if (isUpdateSubscription_) foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
        return true;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Block::alertViewWithTitle(
        "提示", "你尚未保存你的订阅是否要保存?", std::string("取消"), {"保存"},
        [weak](std::int32_t) {
            auto self = std::static_pointer_cast<SubscriptionVideoViewController>(weak.lock());
            if (!self) return;
            // The save's callback again holds the screen weakly, so this callback does not keep it
            // alive by itself.
            std::weak_ptr<ui::ViewController> again = self;
            self->saveSubscription([again](bool saved) {
                auto screen = std::static_pointer_cast<SubscriptionVideoViewController>(again.lock());
                // A failed save leaves the screen open with its changes, so the user can try
                // again.
                if (!screen || !saved) return;
                foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
                screen->leave();
            });
        },
        [weak] {
            auto self = std::static_pointer_cast<SubscriptionVideoViewController>(weak.lock());
            if (!self) return;
            // Cancelling drops only the unsaved ticks; an earlier save is still announced.
            if (self->isUpdateSubscription_)
                foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
            self->leave();
        });
    // Holds the screen back for now; one of the alert's two handlers closes it later through
    // leave().
    return false;
}
