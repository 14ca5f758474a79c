/*
 * Builds a table row out of subviews and keeps their look and frames in step with the cell's
 * state. Most setters just store a value and call setNeedsLayout; layoutSubviews then works out
 * every frame afresh from the stored flags, so their order does not matter. Selection and
 * highlight take a second path, refreshHighlight, which acts at once on the parts made so far.
 * Labels, image view, selection circle and delete button are null until needed, so code that
 * touches them checks first.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/ui/ViewDump.h"

namespace ui {

namespace {
const Color kDetailGrey = Color::rgb255(142, 142, 147);
}

TableViewCellSelectionCircle::TableViewCellSelectionCircle() { setUserInteractionEnabled(false); }

void TableViewCellSelectionCircle::setChecked(bool checked) { checked_ = checked; }

// In a control 38 wide and 44 high the middle is (19, 22), which gives the rectangle 8, 11, 22,
// 22.
Rect TableViewCellSelectionCircle::circleRect() const {
    const Rect b = bounds();
    return {b.midX() - kDiameter / 2, b.midY() - kDiameter / 2, kDiameter, kDiameter};
}

// The content view and the separator exist from here on, so the other methods use both without a
// null check. The separator is added second to lie above the content, and stays hidden until
// applySeparator shows it.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, kDefaultHeight}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(Color::rgb255(200, 199, 204));
    separator_->setUserInteractionEnabled(false);
    separator_->setHidden(true);
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

Label& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(style_ == TableViewCellStyle::Value2 ? Font::boldSystemFont(15) : Font::systemFont(18));
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setTextAlignment(TextAlignment::Right);
            textLabel_->setTextColor(Color::systemBlue());
        }
        textLabel_->setHighlightedTextColor(Color::whiteColor());
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return *textLabel_;
}

// Null for the Default style, so callers must check the result. The style is fixed at
// construction, which is why font, colour and alignment need setting just once, when the label is
// made.
Label* TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailLabel_) {
        detailLabel_ = std::make_shared<Label>();
        if (style_ == TableViewCellStyle::Subtitle) {
            detailLabel_->setFont(Font::systemFont(12));
        } else {
            detailLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Value2 ? 15 : 18));
            if (style_ == TableViewCellStyle::Value1) {
                detailLabel_->setTextColor(kDetailGrey);
                detailLabel_->setTextAlignment(TextAlignment::Right);
            }
        }
        detailLabel_->setHighlightedTextColor(Color::whiteColor());
        contentView_->addSubview(detailLabel_);
        setNeedsLayout();
    }
    return detailLabel_.get();
}

ImageView& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 puts the image behind the labels, whichever of them was asked for first.
        contentView_->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return *imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(ViewPtr view) {
    // The old view is detached only while it is still this cell's child; one that has since moved
    // to another parent is left there.
    if (accessoryView_ && accessoryView_->superview() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(ViewPtr view) {
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 keeps the background behind the content and also behind the selected background,
    // which goes in directly below the content view.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // A cell that is already selected or highlighted gets the new view attached here, without
    // waiting for the next state change.
    refreshHighlight();
}

// The animation flag is ignored and the change shows at once. An override must call this method,
// or the circle, the highlight and describe keep the old state.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (circle_) circle_->setChecked(selected);
    refreshHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    refreshHighlight();
}

// Selected and highlighted are separate flags, and either one turns the look on: ending a touch on
// a selected row leaves it lit. Selection style None keeps the look off but not the flags. The
// superview tests make repeated calls harmless, as the background is attached or detached only on
// a real change.
void TableViewCell::refreshHighlight() {
    const bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (textLabel_) textLabel_->setHighlighted(on);
    if (detailLabel_) detailLabel_->setHighlighted(on);
    if (imageView_) imageView_->setHighlighted(on);
    if (selectedBackgroundView_) {
        if (on && selectedBackgroundView_->superview() != this) {
            selectedBackgroundView_->setFrame(bounds());
            insertSubviewBelow(selectedBackgroundView_, *contentView_);
        } else if (!on && selectedBackgroundView_->superview() == this) {
            selectedBackgroundView_->removeFromSuperview();
        }
    }
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

void TableViewCell::setEditingControl(bool shows, bool circle) {
    if (shows == editingControl_ && circle == circleWanted_) return;
    editingControl_ = shows;
    circleWanted_ = circle;
    if (circle && !circle_) {
        circle_ = std::make_shared<TableViewCellSelectionCircle>();
        // Starts hidden because layoutSubviews decides whether it shows; once made, the circle is
        // kept and merely hidden when not wanted.
        circle_->setHidden(true);
        addSubview(circle_);
    }
    setNeedsLayout();
}

// Answers from the hidden flag that layoutSubviews sets, so after a change of edit mode it is up
// to date only once layout has run.
const TableViewCellSelectionCircle* TableViewCell::selectionCircle() const {
    return circle_ && !circle_->isHidden() ? circle_.get() : nullptr;
}

void TableViewCell::setSeparatorInset(const std::optional<EdgeInsets>& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

// The table's inset is stored apart from the cell's own, so clearing the cell's brings the table's
// back. Every style but None draws the same plain line.
void TableViewCell::applySeparator(TableViewCellSeparatorStyle style, const Color& color,
                                   const EdgeInsets& tableInset) {
    separator_->setHidden(style == TableViewCellSeparatorStyle::None);
    separator_->setBackgroundColor(color);
    tableSeparatorInset_ = tableInset;
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onTap) {
    // Removes a button left from an earlier call, so the cell holds one at most.
    hideDeleteConfirmation();
    deleteButton_ = std::make_shared<Button>(ButtonType::Custom);
    deleteButton_->setTitle(title);
    deleteButton_->setTitleColor(Color::whiteColor());
    deleteButton_->setBackgroundColor(Color::rgb255(255, 59, 48));
    deleteButton_->titleLabel().setFont(Font::systemFont(18));
    deleteButton_->addAction(ControlEvent::TouchUpInside, [onTap = std::move(onTap)](Control&) {
        if (onTap) onTap();
    });
    addSubview(deleteButton_);
    setNeedsLayout();
    // Lays out now, so the button has its frame and the content has slid by the time this returns.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
}

double TableViewCell::accessoryRoom() const {
    // An accessory view takes precedence over the accessory type. The 30 is 15 points on either
    // side: in a 320-point cell a view 20 wide sits at x 285, and the content ends at 270.
    if (accessoryView_) return accessoryView_->width() + 30;
    switch (accessoryType_) {
    case TableViewCellAccessoryType::None: return 0;
    case TableViewCellAccessoryType::DisclosureIndicator:
    case TableViewCellAccessoryType::Checkmark: return 33;
    case TableViewCellAccessoryType::DetailButton: return 47;
    case TableViewCellAccessoryType::DetailDisclosureButton: return 67;
    }
    return 0;
}

void TableViewCell::layoutSubviews() {
    const double w = width();
    const double h = height();
    // The indent needs both edit mode and an editing control; a row in edit mode without the
    // control stays put. Edit mode also gives the accessory's room back to the content: a
    // 320-point cell with a disclosure indicator has content 287 wide, and with the control shown,
    // 282 wide from x 38.
    const double indent = editing_ && editingControl_ ? kEditingIndent : 0;
    const double room = editing_ ? 0 : accessoryRoom();
    // A swiped row slides left by its delete button's width, the button showing at its right end.
    const double slide = deleteButton_ ? deleteButton_->intrinsicContentSize().width + 30 : 0;
    contentView_->setFrame({indent - slide, 0, std::max(0.0, w - indent - room), h});
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
    if (accessoryView_) {
        accessoryView_->setHidden(editing_);
        accessoryView_->setFrame({w - slide - 15 - accessoryView_->width(), (h - accessoryView_->height()) / 2,
                                  accessoryView_->width(), accessoryView_->height()});
    }
    if (circle_) {
        circle_->setHidden(!(editing_ && editingControl_ && circleWanted_));
        // setSelected ticks only a circle that already exists; one made after the row was selected
        // picks up its state here.
        circle_->setChecked(selected_);
        circle_->setFrame({0, 0, kEditingIndent, h});
    }
    const EdgeInsets inset = separatorInset_.value_or(tableSeparatorInset_);
    separator_->setFrame({inset.left, h - 0.5, std::max(0.0, w - inset.left - inset.right), 0.5});
    if (deleteButton_) deleteButton_->setFrame({w - slide, 0, slide, h});

    // Built-in parts.
    const double cw = contentView_->width();
    double x = 15;
    // An image view without an image takes no room, so the text starts at 15. An image 29 wide
    // moves it to 15 + 29 + 15 = 59.
    if (imageView_ && imageView_->image()) {
        const Size s = imageView_->image()->size();
        imageView_->setFrame({15, (h - s.height) / 2, s.width, s.height});
        x = 15 + s.width + 15;
    }
    auto fit = [](Label& l) { return l.intrinsicContentSize(); };
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, cw - x - 15), h});
        break;
    case TableViewCellStyle::Value1: {
        // The title keeps its width; a long value is cut to the room left of it.
        double titleRight = x;
        if (textLabel_) {
            const Size t = fit(*textLabel_);
            const double tw = std::max(0.0, std::min(t.width, cw - x - 15));
            textLabel_->setFrame({x, (h - t.height) / 2, tw, std::max(0.0, t.height)});
            if (tw > 0) titleRight = x + tw + 5;
        }
        if (detailLabel_) {
            const Size d = fit(*detailLabel_);
            // With content 287 wide, no image and a title 100 wide, the title ends at 115 and the
            // value may start at 120. A value 200 wide is then cut to 152. A title that fills the
            // row leaves the value a width of 0.
            const double dw = std::max(0.0, std::min(d.width, cw - 15 - titleRight));
            detailLabel_->setFrame({cw - 15 - dw, (h - d.height) / 2, dw, std::max(0.0, d.height)});
        }
        break;
    }
    case TableViewCellStyle::Value2:
        // Fixed columns: the title ends at 82, and a gap of 15 leads to the detail at 97.
        if (textLabel_) textLabel_->setFrame({15, 0, 67, h});
        if (detailLabel_) detailLabel_->setFrame({97, 0, std::max(0.0, cw - 97 - 15), h});
        break;
    case TableViewCellStyle::Subtitle: {
        const double th = textLabel_ ? std::max(0.0, fit(*textLabel_).height) : 0;
        const double dh = detailLabel_ ? std::max(0.0, fit(*detailLabel_).height) : 0;
        // A label not yet made counts as height 0, so the other is centred alone. Heights of 22
        // and 15 in a 44-point row put the title at y 3.5 and the detail at 25.5.
        double y = (h - th - dh) / 2;
        if (textLabel_) textLabel_->setFrame({x, y, std::max(0.0, cw - x - 15), th});
        y += th;
        if (detailLabel_) detailLabel_->setFrame({x, y, std::max(0.0, cw - x - 15), dh});
        break;
    }
    }
}

void TableViewCell::describe(std::string& out) const {
    View::describe(out);
    if (!reuseIdentifier_.empty()) out += " reuse=" + dump::quoted(reuseIdentifier_);
    switch (accessoryType_) {
    case TableViewCellAccessoryType::None: break;
    case TableViewCellAccessoryType::DisclosureIndicator: out += " accessory=disclosure"; break;
    case TableViewCellAccessoryType::Checkmark: out += " accessory=checkmark"; break;
    case TableViewCellAccessoryType::DetailButton: out += " accessory=detail"; break;
    case TableViewCellAccessoryType::DetailDisclosureButton: out += " accessory=detail-disclosure"; break;
    }
    if (selected_) out += " selected";
    if (editing_) out += " editing";
}

// The content view, accessory view and delete button are not counted as internal. Parts still null
// match nothing, since a reference has a real address.
bool TableViewCell::isInternalSubview(const View& subview) const {
    return &subview == separator_.get() || &subview == selectedBackgroundView_.get() ||
           &subview == backgroundView_.get() || &subview == circle_.get();
}

}  // namespace ui
