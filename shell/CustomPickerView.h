#pragma once
// The birth-year sheet: over a black 0.2 dim, a panel 210 high with a toolbar ("取消", the title
// "选择出生年份", "存储") and under it a wheel of the years from 1900 to the current year, the
// current year selected. It slides up from below the screen into the application's front window
// in 0.5 s and slides back down in 0.5 s before it leaves the window. "存储" tells the delegate
// and closes; "取消" only closes. Make it with std::make_shared.
#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"
#include "shell/CustomPickerViewDelegate.h"
#include "shell/ZRYearMonthPicker.h"

class CustomPickerView : public ui::View, public ZRYearMonthPickerDeletage {
public:
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kPanelHeight = 210;
    static constexpr std::int64_t kFirstYear = 1900;

    // The frame's width is the width of the panel, the toolbar and the wheel.
    explicit CustomPickerView(const ui::Rect& frame);

    CustomPickerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<CustomPickerViewDelegate> delegate) { delegate_ = delegate; }
    // The year on the wheel as four-digit text ("1990"), moved or not.
    const std::string& yearString() const { return yearString_; }
    const std::shared_ptr<ZRYearMonthPicker>& pricker() const { return pricker_; }
    const std::shared_ptr<ui::View>& pickView() const { return pickView_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }

    // Slides the sheet up into the application's front window (nothing without a window). The
    // argument has no effect: always animated.
    void present(bool animated);
    // Slides the sheet down and then takes it out of its window; nothing when it is in none. The
    // argument has no effect: always animated.
    void dismiss(bool animated);

    void onCancelBtnTapped();
    void onApproveBtnTapped();

    void YearMonthPickerDidChangeDate(ZRYearMonthPicker& picker) override;

private:
    ui::WeakRef<CustomPickerViewDelegate> delegate_;
    std::string yearString_;
    std::shared_ptr<ZRYearMonthPicker> pricker_;
    std::shared_ptr<ui::View> pickView_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
};
