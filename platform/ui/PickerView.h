#pragma once
// A spinning-wheel picker: components side by side, each a column of rows with one selected row
// centred. Only the rows around the selection have views (the data source gives counts, the
// delegate the rows that show), so a column of very many rows costs no more than a short one.
//
// Widths: the delegate's widths, or equal shares of the picker's width; the columns are centred
// with 5 points between them. Row height: the delegate's, or 32. A row shows the delegate's view
// for it (centred in the row, at its own size when it has one) or a label of its title.
// selectRow changes the selection from code and tells nobody; spinToRow is the user's turn of a
// wheel and tells the delegate didSelectRow.
//
// Touches: a vertical drag on a wheel moves its selection by whole rows with the finger (the
// content follows it: a drag down brings the earlier rows in); on the lift it travels on by
// velocity × kDecelerationTime, rounded to rows, and settles kSettleDuration later (at once when
// it travels no further). A tap on a row above or below the selection turns the wheel to it,
// settling kSettleDuration later. Once a wheel settles on another row than the one it started
// from, the delegate hears didSelectRow, once. A touch on a turning wheel settles it at once first.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class PanGestureRecognizer;
class PickerView;
class TapGestureRecognizer;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual std::int64_t numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual std::int64_t numberOfRowsInComponent(PickerView& picker, std::int64_t component) = 0;
};

class PickerViewDelegate {
public:
    static constexpr double kAutomatic = -1;
    virtual ~PickerViewDelegate() = default;
    virtual double widthForComponent(PickerView& /*picker*/, std::int64_t /*component*/) { return kAutomatic; }
    virtual double rowHeightForComponent(PickerView& /*picker*/, std::int64_t /*component*/) { return kAutomatic; }
    virtual std::optional<std::string> titleForRow(PickerView& /*picker*/, std::int64_t /*row*/,
                                                   std::int64_t /*component*/) {
        return std::nullopt;
    }
    // `reusing` is a view of a row that left the wheel, if any.
    virtual ViewPtr viewForRow(PickerView& /*picker*/, std::int64_t /*row*/, std::int64_t /*component*/,
                               ViewPtr /*reusing*/) {
        return nullptr;
    }
    virtual void didSelectRow(PickerView& /*picker*/, std::int64_t /*row*/, std::int64_t /*component*/) {}
};

class PickerView : public View {
public:
    static constexpr double kDefaultRowHeight = 32;
    static constexpr double kDefaultHeight = 216;
    static constexpr double kComponentGap = 5;
    static constexpr double kDecelerationTime = 0.3;
    static constexpr double kSettleDuration = 0.3;
    static constexpr double kBandLineWidth = 0.5;

    explicit PickerView(const Rect& frame = {});
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return dataSource_.get(); }
    virtual void setDataSource(WeakRef<PickerViewDataSource> dataSource);
    PickerViewDelegate* delegate() const { return delegate_.get(); }
    virtual void setDelegate(WeakRef<PickerViewDelegate> delegate);

    std::int64_t numberOfComponents();
    std::int64_t numberOfRowsInComponent(std::int64_t component);
    Size rowSizeForComponent(std::int64_t component);
    // -1 when the component has no rows.
    std::int64_t selectedRowInComponent(std::int64_t component);
    // Kept within the rows; no delegate call.
    void selectRow(std::int64_t row, std::int64_t component, bool animated);
    void reloadAllComponents();
    void reloadComponent(std::int64_t component);
    // The view of a row on show, if any.
    ViewPtr viewForRow(std::int64_t row, std::int64_t component);
    // The rows on show in a component, in order.
    std::vector<std::int64_t> visibleRows(std::int64_t component);

    // The two hairlines across the picker above and below the selected rows: the band a turn
    // brings the chosen row into. Laid out with the rows.
    const std::vector<ViewPtr>& selectionBand() const { return band_; }
    bool showsSelectionIndicator() const { return showsIndicator_; }
    void setShowsSelectionIndicator(bool on) { showsIndicator_ = on; }

    // The user turns wheel `component` to `row`: selects it and tells the delegate.
    void spinToRow(std::int64_t row, std::int64_t component);
    // The mouse wheel turns the wheel at `point` (the picker's coordinates) by `rows` rows (negative:
    // towards the first), at once; it settles kSettleDuration after the last notch, and the
    // delegate hears didSelectRow then, once, as after a finger's turn. False when nothing turned
    // (no wheel there, or already at its end that way).
    bool turnByWheel(Point point, std::int64_t rows);
    // The wheel at `point` (the picker's coordinates); -1 where there is none.
    std::int64_t componentAtPoint(Point point);
    // A finger turns a wheel, or a turned wheel has yet to settle.
    bool isSpinning() const { return turning_ >= 0; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void describe(std::string& out) const override;

private:
    struct Column {
        std::int64_t rows = 0;
        std::int64_t selected = 0;
        double width = 0;
        double rowHeight = kDefaultRowHeight;
        ViewPtr view;
        std::map<std::int64_t, ViewPtr> shown;
        std::vector<ViewPtr> spare;
    };
    void ensureData();
    void measure();
    void placeRows(std::size_t component);
    void placeBand();
    Column* column(std::int64_t component);
    // Touches: a turn of wheel `component` begins from its selection, moves it, lands on `row`.
    void beginTurn(std::int64_t component);
    void turnTo(std::int64_t row, double delay);
    void settle();

    WeakRef<PickerViewDataSource> dataSource_;
    WeakRef<PickerViewDelegate> delegate_;
    std::vector<Column> columns_;
    bool valid_ = false;
    bool showsIndicator_ = false;
    std::vector<ViewPtr> band_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    std::int64_t turning_ = -1;  // the wheel a finger turns or that has yet to settle
    std::int64_t turnStart_ = 0;
    std::int64_t landing_ = 0;
    std::uint64_t settleTask_ = 0;
};

}  // namespace ui
