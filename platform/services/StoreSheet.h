#pragma once
// The in-application store sheet: made by a screen, presented from it, asked to load one product
// by its store id, and closed by the user with its own button, which the delegate hears. Presented
// from a screen, it shows as a screen of its own over it (the product's state and a "完成" button
// that calls tapDone()). Loads complete only when told (completeLoad / failLoad).
// Every sheet is kept in StoreService's record until the service is reset. Main thread only.
// Where a store is reachable in its own way (the window program), setLoader takes each load.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/ErrorFwd.h"

namespace ui {
class ViewController;
}

namespace services {

class StoreSheet;

class StoreSheetDelegate {
public:
    virtual ~StoreSheetDelegate() = default;
    // The user closed the sheet with its own button; the delegate dismisses it.
    virtual void productViewControllerDidFinish(StoreSheet& sheet) { (void)sheet; }
};

class StoreSheet : public std::enable_shared_from_this<StoreSheet> {
public:
    using LoadCompletion = std::function<void(const foundation::Status& loaded)>;
    enum class LoadState { None, Loading, Loaded, Failed };

    // A new sheet, recorded by StoreService::shared().
    static std::shared_ptr<StoreSheet> create();

    void setDelegate(std::weak_ptr<StoreSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    // Presents the sheet modally over `presenter` (not owned; none: nothing shows).
    void presentFromViewController(std::weak_ptr<ui::ViewController> presenter, bool animated);
    void dismiss(bool animated);
    // Starts loading the product with this store item id; `completion` runs when the load ends.
    void loadProductWithIdentifier(const std::string& itemIdentifier, LoadCompletion completion);

    bool isPresented() const { return presented_; }
    std::weak_ptr<ui::ViewController> presenter() const { return presenter_; }
    const std::string& productIdentifier() const { return productIdentifier_; }
    LoadState loadState() const { return loadState_; }
    std::size_t index() const { return index_; }

    // Runs with every sheet whose load starts; it ends the load (completeLoad / failLoad) when it
    // can. None: loads end only when told.
    static void setLoader(std::function<void(StoreSheet&)> loader);

    // --- Driven by tests ---
    // Ends the pending load; false when none is pending.
    bool completeLoad();
    bool failLoad(const foundation::Error& error);
    // The sheet's own close button: the delegate hears productViewControllerDidFinish. False when
    // the sheet is not presented.
    bool tapDone();

private:
    StoreSheet() = default;
    bool finishLoad(const foundation::Status& loaded);
    // The presented screen shows the load's state.
    void showState();

    std::size_t index_ = 0;
    std::weak_ptr<StoreSheetDelegate> delegate_;
    std::weak_ptr<ui::ViewController> presenter_;
    bool presented_ = false;
    std::shared_ptr<ui::ViewController> screen_;
    std::string productIdentifier_;
    LoadState loadState_ = LoadState::None;
    LoadCompletion completion_;
};

}  // namespace services
