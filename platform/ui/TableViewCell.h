#pragma once
// A row of a table view. Its content goes into contentView; the cell's own text label, detail
// label and image view are made on first use (a cell that never asks for them has none). The
// accessory sits at the right edge, 15 points in; the content view leaves it the room:
// 33 points for a disclosure indicator or check mark, 47 for a detail button, 67 for a detail
// disclosure button, the view's width + 30 for an accessory view. In edit mode a cell that shows
// an editing control has its content moved right by 38 points; in a table that selects several
// rows while editing, that strip holds the selection circle (see TableViewCellSelectionCircle).
//
// Built-in layout (15-point margins): the image centred vertically at the left; the text label
// after it (30 points past the image); by style: Default — the text label fills the rest;
// Value1 — the detail label right-aligned at the right end; Value2 — a 67-point right-aligned
// text label, the detail from x 97; Subtitle — the text label above the detail label, the pair
// centred vertically. Fonts: the text label the system font of 18 points (Value2: bold 15), the
// detail label 18 points grey (Subtitle: 12 points black).
//
// A separator line 0.5 high runs along the bottom edge from the separator inset's left to the
// width less its right, coloured and shown as the table says.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// The editing control of a row while its table selects several rows in edit mode: a circle in the
// strip left of the content, empty while the row is not selected, filled in the tint colour with a
// white tick while it is. It takes no touches: a tap there selects the row as anywhere on it.
class TableViewCellSelectionCircle : public View {
public:
    static constexpr double kDiameter = 22;

    TableViewCellSelectionCircle();
    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    // The circle's rectangle in the control's bounds: centred in them.
    Rect circleRect() const;

private:
    bool checked_ = false;
};

class TableViewCell : public View {
public:
    static constexpr double kDefaultHeight = 44;
    static constexpr double kEditingIndent = 38;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    View& contentView() const { return *contentView_; }
    const ViewPtr& contentViewPtr() const { return contentView_; }
    Label& textLabel();
    // None for the default style.
    Label* detailTextLabel();
    ImageView& imageView();
    // The built-in parts made so far (none when never asked for).
    Label* textLabelIfAny() const { return textLabel_.get(); }
    Label* detailTextLabelIfAny() const { return detailLabel_.get(); }
    ImageView* imageViewIfAny() const { return imageView_.get(); }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const ViewPtr& accessoryView() const { return accessoryView_; }
    void setAccessoryView(ViewPtr view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    // Shown behind the content while the cell is selected or highlighted.
    const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr view);

    // A cell that draws past its bottom edge asks its table to keep it in front of the other cells.
    bool staysInFront() const { return staysInFront_; }
    void setStaysInFront(bool front) { staysInFront_ = front; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    bool showsEditingControl() const { return editingControl_; }
    // The selection circle while it shows (in edit mode, a row the table lets the user tick).
    const TableViewCellSelectionCircle* selectionCircle() const;

    // The separator inset of the cell itself; none: the table's.
    const std::optional<EdgeInsets>& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const std::optional<EdgeInsets>& inset);

    // The swipe-to-delete confirmation button while it shows.
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    Button* deleteConfirmationButton() const { return deleteButton_.get(); }

    // Called before the table hands out the cell again from its reuse pool.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    void describe(std::string& out) const override;
    bool isInternalSubview(const View& subview) const override;

    // --- Set by the table view ---
    void applySeparator(TableViewCellSeparatorStyle style, const Color& color, const EdgeInsets& tableInset);
    // `shows`: the content moves right for the control; `circle`: the control is the selection
    // circle (shown only with the move).
    void setEditingControl(bool shows, bool circle = false);
    void showDeleteConfirmation(const std::string& title, std::function<void()> onTap);
    void hideDeleteConfirmation();

private:
    void refreshHighlight();
    double accessoryRoom() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    ViewPtr contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    ViewPtr accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;
    ViewPtr separator_;
    std::optional<EdgeInsets> separatorInset_;
    EdgeInsets tableSeparatorInset_{0, 15, 0, 0};
    std::shared_ptr<Button> deleteButton_;
    std::shared_ptr<TableViewCellSelectionCircle> circle_;  // made on first use
    bool circleWanted_ = false;
    bool staysInFront_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool editingControl_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
