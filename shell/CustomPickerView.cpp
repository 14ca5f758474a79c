/*
 * Builds a sheet from a dim, a toolbar and a year wheel, and keeps the picked year as text. The
 * wheel reports changes through its delegate callback, which refreshes that text; saving notifies
 * the sheet's own delegate, which can read the year from the sheet it is passed.
 */
#include "shell/CustomPickerView.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Calendar.h"
#include "shell/SlidingSheet.h"
#include "shell/VelloraColor.h"

CustomPickerView::CustomPickerView(const ui::Rect& frame) : View(frame) {
    const double w = frame.width;

    backgroundView_ = std::make_shared<ui::View>(bounds());
    backgroundView_->setBackgroundColor(ui::Color::black().withAlpha(0.2));
    addSubview(backgroundView_);

    pickView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, kPanelHeight});
    pickView_->setBackgroundColor(ui::Color::clear());
    addSubview(pickView_);

    toolbar_ = std::make_shared<ui::Toolbar>(ui::Rect{0, 0, w, ui::Toolbar::kHeight});
    // Captures the bare pointer: the sheet holds the toolbar, so an owning pointer to the sheet in
    // its items would form a cycle.
    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                               [this](ui::BarButtonItem&) { onCancelBtnTapped(); });
    auto title = ui::BarButtonItem::withTitle("选择出生年份");
    title->setWidth(200);
    // This item only serves as a label, so it has no action and is disabled.
    title->setEnabled(false);
    auto save = ui::BarButtonItem::withTitle("存储", ui::BarButtonItemStyle::Plain,
                                             [this](ui::BarButtonItem&) { onApproveBtnTapped(); });
    save->setTintColor(VelloraColor::themeYellowColor());
    toolbar_->setItems({ui::BarButtonItem::flexibleSpace(), cancel, ui::BarButtonItem::flexibleSpace(), title,
                        ui::BarButtonItem::flexibleSpace(), save, ui::BarButtonItem::flexibleSpace()});
    pickView_->addSubview(toolbar_);

    pricker_ = std::make_shared<ZRYearMonthPicker>(ui::Rect{0, ui::Toolbar::kHeight, w, 180});
    pricker_->setBackgroundColor(ui::Color::whiteColor());
    pricker_->setYmdelegate(static_cast<ZRYearMonthPickerDeletage*>(this));
    pricker_->setMaximumYear(ui::Calendar::currentYear());
    pricker_->setMinimumYear(kFirstYear);
    pricker_->setHasMonth(false);
    pricker_->setYearFirst(true);
    pricker_->setDate(ui::Calendar::now());
    pickView_->addSubview(pricker_);

    // The year the wheel opens on counts as picked.
    yearString_ = ui::Calendar::yearString(pricker_->date());
}

void CustomPickerView::present(bool) {
    const ui::Size screen = foundation::Screen::bounds();
    // The callback lays the parts out by the screen, not by the frame given at construction: on a
    // screen 800 high the panel's top is at 590.
    SlidingSheet::slideUp(*this, screen, kSlideDuration, [this, screen] {
        backgroundView_->setFrame(bounds());
        pickView_->setFrame({0, screen.height - kPanelHeight, screen.width, kPanelHeight});
    });
}

void CustomPickerView::dismiss(bool) {
    if (!window()) return;
    // Cleared before the slide starts, so the dim does not travel down with the panel.
    backgroundView_->setBackgroundColor(ui::Color::clear());
    SlidingSheet::slideDown(*this, kSlideDuration);
}

void CustomPickerView::onCancelBtnTapped() { dismiss(true); }

void CustomPickerView::onApproveBtnTapped() {
    // The delegate is told before the sheet starts to leave its window; with no delegate the sheet
    // still closes.
    if (auto* d = delegate_.get()) d->customPickerViewDidDismiss(*this);
    dismiss(true);
}

void CustomPickerView::YearMonthPickerDidChangeDate(ZRYearMonthPicker& picker) {
    yearString_ = ui::Calendar::yearString(picker.date());
}
