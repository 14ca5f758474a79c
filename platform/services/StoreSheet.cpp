/*
 * Runs a store sheet from creation through presentation and loading to dismissal, recording the
 * steps in StoreService. The service owns the sheet and the sheet owns its screen, while the
 * screen points back weakly, so no cycle forms. A load moves from Loading to Loaded or Failed
 * through finishLoad(), and each change is passed to the screen if there is one. Loading and
 * presenting are independent and may come in either order.
 */
#include "platform/services/StoreSheet.h"

#include <functional>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Log.h"
#include "platform/services/StoreService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace services {

namespace {

constexpr double kBarHeight = 44;

// What the user sees of a presented sheet: the store's page of the product (its state while it
// loads) and the sheet's own "完成" button.
class StoreSheetScreen : public ui::ViewController {
public:
    explicit StoreSheetScreen(std::weak_ptr<StoreSheet> sheet) : sheet_(std::move(sheet)) {}

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        ui::View& root = view();
        root.setBackgroundColor(ui::Color::whiteColor());
        const double width = root.bounds().width;
        // The bar is 20 + 44 = 64 points high, and the line drawn at 63.5 covers its last half
        // point.
        auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, 20 + kBarHeight});
        bar->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
        bar->setAutoresizingMask(ui::FlexibleWidth);
        root.addSubview(bar);
        auto line = std::make_shared<ui::View>(ui::Rect{0, 20 + kBarHeight - 0.5, width, 0.5});
        line->setBackgroundColor(ui::Color::rgb255(178, 178, 178));
        line->setAutoresizingMask(ui::FlexibleWidth);
        root.addSubview(line);
        // At a width of 320 the title spans 80 to 240 and the button 250 to 310, so the two do not
        // overlap.
        auto title = std::make_shared<ui::Label>(ui::Rect{80, 20, width - 160, kBarHeight});
        title->setText("应用商店");
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setAutoresizingMask(ui::FlexibleWidth);
        root.addSubview(title);
        auto done = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect{width - 70, 20, 60, kBarHeight});
        done->setTitle("完成");
        done->setAutoresizingMask(ui::FlexibleLeftMargin);
        // The action captures a weak pointer, so the button neither keeps the sheet alive nor
        // calls one that is gone.
        done->addAction(ui::ControlEvent::TouchUpInside, [weak = sheet_](ui::Control&) {
            if (auto sheet = weak.lock()) sheet->tapDone();
        });
        root.addSubview(done);
        status_ = std::make_shared<ui::Label>(ui::Rect{20, 20 + kBarHeight + 60, width - 40, 60});
        status_->setTextAlignment(ui::TextAlignment::Center);
        status_->setNumberOfLines(2);
        status_->setAutoresizingMask(ui::FlexibleWidth);
        root.addSubview(status_);
        // The load may have started or ended before this view was built, so the label catches up
        // with the current state here.
        showState();
    }

    void showState() {
        auto sheet = sheet_.lock();
        // Before viewDidLoad() there is no label yet; the state shown then is picked up when the
        // label is made.
        if (!status_ || !sheet) return;
        switch (sheet->loadState()) {
        case StoreSheet::LoadState::None: status_->setText(""); break;
        case StoreSheet::LoadState::Loading: status_->setText("正在载入…"); break;
        case StoreSheet::LoadState::Loaded: status_->setText("商品 " + sheet->productIdentifier()); break;
        case StoreSheet::LoadState::Failed: status_->setText("无法载入商品 " + sheet->productIdentifier()); break;
        }
    }

private:
    std::weak_ptr<StoreSheet> sheet_;
    std::shared_ptr<ui::Label> status_;
};

}  // namespace

std::shared_ptr<StoreSheet> StoreSheet::create() {
    VELLORA_CHECK_MAIN_THREAD();
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<StoreSheet> sheet(new StoreSheet());
    auto& service = StoreService::shared();
    // Read before add(), the count equals the position the sheet will take in sheets(): the first
    // gets 0.
    sheet->index_ = service.sheets().size();
    service.add(sheet);
    return sheet;
}

void StoreSheet::presentFromViewController(std::weak_ptr<ui::ViewController> presenter, bool animated) {
    VELLORA_CHECK_MAIN_THREAD();
    presenter_ = std::move(presenter);
    presented_ = true;
    // With the presenter gone no screen is made, yet the sheet still counts as presented, so
    // tapDone() and dismiss() go on working.
    if (auto from = presenter_.lock()) {
        screen_ = std::make_shared<StoreSheetScreen>(weak_from_this());
        from->presentViewController(screen_, animated);
    }
    StoreService::shared().record({StoreCall::Kind::Present, index_, {}});
    foundation::log("store sheet: presented");
}

void StoreSheet::dismiss(bool animated) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!presented_) return;
    presented_ = false;
    // The move empties screen_ while the local pointer keeps the screen alive through its
    // dismissal. A screen that is no longer presented by anything is just released.
    if (auto screen = std::move(screen_); screen && screen->presentingViewController())
        screen->dismissViewControllerAnimated(animated);
    StoreService::shared().record({StoreCall::Kind::Dismiss, index_, {}});
    foundation::log("store sheet: dismissed");
}

namespace {

// One loader serves all sheets, and it stays set when StoreService is reset.
std::function<void(StoreSheet&)>& storeLoader() {
    static std::function<void(StoreSheet&)> loader;
    return loader;
}

}  // namespace

void StoreSheet::setLoader(std::function<void(StoreSheet&)> loader) { storeLoader() = std::move(loader); }

void StoreSheet::loadProductWithIdentifier(const std::string& itemIdentifier, LoadCompletion completion) {
    VELLORA_CHECK_MAIN_THREAD();
    productIdentifier_ = itemIdentifier;
    loadState_ = LoadState::Loading;
    completion_ = std::move(completion);
    StoreService::shared().record({StoreCall::Kind::Load, index_, itemIdentifier});
    foundation::log("store sheet: load product " + itemIdentifier);
    showState();
    // The loader comes last because it may end the load at once: finishLoad() needs the Loading
    // state and the completion already in place.
    if (storeLoader()) storeLoader()(*this);
}

bool StoreSheet::completeLoad() { return finishLoad({}); }

bool StoreSheet::failLoad(const foundation::Error& error) { return finishLoad(error); }

bool StoreSheet::finishLoad(const foundation::Status& loaded) {
    VELLORA_CHECK_MAIN_THREAD();
    // This lets each load end only once; a second completeLoad() or failLoad() changes nothing and
    // answers false.
    if (loadState_ != LoadState::Loading) return false;
    loadState_ = loaded.ok() ? LoadState::Loaded : LoadState::Failed;
    StoreService::shared().record({loaded.ok() ? StoreCall::Kind::Loaded : StoreCall::Kind::LoadFailed, index_, {}});
    showState();
    // The completion may drop the last other reference to this sheet, for instance by resetting
    // the service, so one is held until the method returns.
    auto self = shared_from_this();
    // Taking the completion out before running it lets it start another load on this sheet, whose
    // own completion is then not overwritten. The explicit null is needed because a moved-from
    // std::function has an unspecified value.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(loaded);
    return true;
}

// This only tells the delegate and leaves presented_ as it is: the sheet stays up until dismiss()
// is called, which is the delegate's part.
bool StoreSheet::tapDone() {
    VELLORA_CHECK_MAIN_THREAD();
    if (!presented_) return false;
    StoreService::shared().record({StoreCall::Kind::Done, index_, {}});
    // Keeps the sheet alive should the delegate release it during the call.
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->productViewControllerDidFinish(*this);
    return true;
}

void StoreSheet::showState() {
    // A null screen_ casts to null, so a sheet that shows nothing is passed over.
    if (auto* screen = dynamic_cast<StoreSheetScreen*>(screen_.get())) screen->showState();
}

}  // namespace services
