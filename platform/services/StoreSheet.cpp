#include "platform/services/StoreSheet.h"

#include "platform/foundation/Log.h"
#include "platform/services/StoreService.h"

namespace services {

std::shared_ptr<StoreSheet> StoreSheet::create() {
    std::shared_ptr<StoreSheet> sheet(new StoreSheet());
    auto& service = StoreService::shared();
    sheet->index_ = service.sheets().size();
    service.add(sheet);
    return sheet;
}

void StoreSheet::presentFromViewController(std::weak_ptr<ui::ViewController> presenter, bool animated) {
    (void)animated;
    presenter_ = std::move(presenter);
    presented_ = true;
    StoreService::shared().record({StoreCall::Kind::Present, index_, {}});
    foundation::log("store sheet: presented");
}

void StoreSheet::dismiss(bool animated) {
    (void)animated;
    if (!presented_) return;
    presented_ = false;
    StoreService::shared().record({StoreCall::Kind::Dismiss, index_, {}});
    foundation::log("store sheet: dismissed");
}

void StoreSheet::loadProductWithIdentifier(const std::string& itemIdentifier, LoadCompletion completion) {
    productIdentifier_ = itemIdentifier;
    loadState_ = LoadState::Loading;
    completion_ = std::move(completion);
    StoreService::shared().record({StoreCall::Kind::Load, index_, itemIdentifier});
    foundation::log("store sheet: load product " + itemIdentifier);
}

bool StoreSheet::completeLoad() { return finishLoad(std::nullopt); }

bool StoreSheet::failLoad(const foundation::Error& error) { return finishLoad(error); }

bool StoreSheet::finishLoad(const foundation::OptionalError& error) {
    if (loadState_ != LoadState::Loading) return false;
    loadState_ = error ? LoadState::Failed : LoadState::Loaded;
    StoreService::shared().record({error ? StoreCall::Kind::LoadFailed : StoreCall::Kind::Loaded, index_, {}});
    auto self = shared_from_this();
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(!error, error);
    return true;
}

bool StoreSheet::tapDone() {
    if (!presented_) return false;
    StoreService::shared().record({StoreCall::Kind::Done, index_, {}});
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->productViewControllerDidFinish(*this);
    return true;
}

}  // namespace services
