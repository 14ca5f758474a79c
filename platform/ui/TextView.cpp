/*
 * Keeps a text with its caret and selection, and wraps it to the view's width inside a scroll
 * view. Typed and deleted text meets in one private method, which asks the delegate, edits,
 * resizes the content, tells the delegate, scrolls and posts the notification, in that order.
 * Sizing, caret, hit testing and selection highlights share one cached layout, so they agree on
 * where lines break. Layout works in UTF-8 byte offsets and the selection in UTF-16 units, so
 * positions are converted on the way between them. A change of text, composition, font, inset or
 * frame has to be followed by a new content size.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/foundation/Expand.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSelection.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewDump.h"

namespace ui {

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::whiteColor());
    // The base constructor cannot reach this class's setFrame, so the first content size is set
    // here.
    updateContentSize();
}

// Gives up the keyboard directly rather than through resignFirstResponder, so the delegate gets no
// call about a view being destroyed.
TextView::~TextView() {
    if (isFirstResponder()) {
        Responder::clearFirstResponder();
        Keyboard::shared().update();
    }
}

void TextView::setText(const std::string& text) {
    text_ = text;
    // The mark belongs to a place in the old text and would mislead the next offset lookup. The
    // selection is assigned directly, which leaves out the delegate's selection callback.
    caretMark_ = {};
    marked_.clear();
    selection_ = {text::utf16Length(text_), 0};
    updateContentSize();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    updateContentSize();
}

void TextView::setEditable(bool on) {
    editable_ = on;
    if (!on && isFirstResponder()) resignFirstResponder();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
    containerInset_ = inset;
    updateContentSize();
}

void TextView::setDelegate(WeakRef<TextViewDelegate> delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(WeakRef<ScrollViewDelegate>(delegate));
}

void TextView::setSelectedRange(TextRange range) {
    const std::size_t units = text::utf16Length(text_);
    // The location is clamped first and the length then to what is left after it, so the sum
    // cannot overflow. In a text of 10 units {8, 5} becomes {8, 2} and {20, 3} becomes {10, 0}.
    range.location = std::min(range.location, units);
    range.length = std::min(range.length, units - range.location);
    selection_ = range;
    if (auto* d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setInputSelection(TextRange range) {
    setSelectedRange(range);
    scrollToCaret();
    setNeedsDisplay();
}

double TextView::textWidth(double viewWidth) const {
    // A view 100 points wide with no side insets leaves 90. A view too narrow for its padding
    // gives 0, which TextMeasure takes as unlimited, so lines then break only at newlines.
    return std::max(0.0, viewWidth - containerInset_.left - containerInset_.right - 2 * kLinePadding);
}

std::string TextView::shownText() const {
    if (marked_.empty()) return text_;
    std::string shown = text_;
    shown.insert(text::utf8Offset(text_, selection_.location), marked_);
    return shown;
}

void TextView::setMarkedText(const std::string& marked) {
    // Without editing there is no caret to compose at. An unchanged composition costs no new
    // layout.
    if (!editing_ || marked == marked_) return;
    marked_ = marked;
    updateContentSize();
    scrollToCaret();
    setNeedsDisplay();
}

Size TextView::sizeThatFits(Size size) const {
    const std::string shown = shownText();
    const Size t = layoutOf(shown, textWidth(size.width)).size;
    // An empty text measures 0 but still needs a line for the caret: with the default 12 point
    // font and insets that is 8 + 15 + 8 = 31 points.
    double lines = std::max(t.height, font_.lineHeight());
    // A final line break starts a line of its own, where the caret then stands.
    if (!shown.empty() && shown.back() == '\n') lines += font_.lineHeight();
    return {size.width, containerInset_.top + lines + containerInset_.bottom};
}

const TextLayout& TextView::shownLayout() const { return layoutOf(shownText(), textWidth(width())); }

// Returns a reference into the single cached layout, which the next call with another text, width
// or font overwrites; use it before laying out anything else. When width and font are unchanged,
// the lines before an edit are kept and the rest is laid out anew.
const TextLayout& TextView::layoutOf(const std::string& text, double width) const {
    LaidOut& last = laidOut_;
    // The starting width of -1 matches no request, since textWidth never goes below 0.
    const bool same = last.width == width && last.font == font_;
    if (same && last.text == text) return last.layout;
    std::size_t from = 0;
    auto& lines = last.layout.lines;
    if (same) {
        // The lines before the change, but the one before the line it begins in (which the change
        // may let take more), stay.
        // (Compared a block at a time first: a long text's bytes one by one cost more than its edit.)
        const std::size_t common = std::min(last.text.size(), text.size());
        std::size_t kept = 0;
        constexpr std::size_t kBlock = 256;
        while (kept + kBlock <= common && std::memcmp(last.text.data() + kept, text.data() + kept, kBlock) == 0)
            kept += kBlock;
        while (kept < common && last.text[kept] == text[kept]) ++kept;
        // Finds the first line that ends at or after the change, then steps back one. With lines
        // ending at 10, 20 and 30 and a change at byte 25, that is the third line, so layout
        // resumes at the second, from byte 10. A change at byte 20 counts as in the second line
        // and resumes from 0.
        auto line =
            std::partition_point(lines.begin(), lines.end(), [kept](const TextLine& l) { return l.end < kept; });
        if (line != lines.begin()) --line;
        from = line != lines.end() ? line->begin : 0;
        lines.erase(from > 0 ? line : lines.begin(), lines.end());
        last.text.resize(from);
        last.text.append(text, from);
    } else {
        lines.clear();
        last.text = text;
    }
    // Starting at a line's beginning gives the same breaks as laying out the whole text, as
    // wrapping carries nothing over from earlier lines. The offsets come back relative to `from`
    // and are shifted below.
    TextLayout rest = TextMeasure::layout(std::string_view(text).substr(from), font_, width);
    for (TextLine& line : rest.lines) {
        line.begin += from;
        line.end += from;
    }
    lines.insert(lines.end(), rest.lines.begin(), rest.lines.end());
    // Summed afresh over kept and new lines, because the widest line may be among those replaced.
    last.layout.size = {};
    for (const TextLine& line : lines) {
        last.layout.size.width = std::max(last.layout.size.width, line.width);
        last.layout.size.height += line.height;
    }
    last.width = width;
    last.font = font_;
    return last.layout;
}

// The content is as wide as the frame, so only its height follows the text.
void TextView::updateContentSize() { setContentSize(sizeThatFits(frame().size())); }

void TextView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    updateContentSize();
}

Rect TextView::caretRectForSelectionStart() const {
    const double x0 = containerInset_.left + kLinePadding;
    const double lh = font_.lineHeight();
    const std::string shown = shownText();
    if (shown.empty()) return {x0, containerInset_.top, 2, lh};
    const TextLayout& layout = layoutOf(shown, textWidth(width()));
    // The composition is inserted at the selection's start, so adding its bytes puts the caret
    // behind it in the shown text.
    const std::size_t caret = textedit::byteOffset(text_, selection_.location, caretMark_) + marked_.size();
    double y = containerInset_.top;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const bool last = i + 1 == layout.lines.size();
        // A caret exactly at a line's end belongs to the next line's start: with lines [0, 6) and
        // [6, 11), byte 6 stands at the left of the second. The last line takes whatever remains.
        if (caret < line.end || last) {
            if (caret >= line.end && last && caret > 0 && shown[caret - 1] == '\n') {
                return {x0, y + line.height, 2, lh};  // after a final line break
            }
            std::size_t pos = line.begin;
            double x = x0;
            while (pos < std::min(caret, line.end)) {
                const char32_t cp = text::decodeUtf8(shown, pos);
                if (cp != '\n' && cp != '\r') x += TextMeasure::advance(cp, font_);
            }
            return {x, y, 2, line.height};
        }
        y += line.height;
    }
    // Reached only when the layout has no lines.
    return {x0, y, 2, lh};
}

std::size_t TextView::offsetAt(Point point) const {
    if (text_.empty()) return 0;
    const TextLayout& layout = layoutOf(text_, textWidth(width()));
    double y = containerInset_.top;
    // Points above the text fall on the first line and points below it on the last; `y` ends as
    // the top of the line found.
    std::size_t line = 0;
    while (line + 1 < layout.lines.size() && point.y >= y + layout.lines[line].height) y += layout.lines[line++].height;
    if (layout.lines.empty()) return text::utf16Length(text_);
    const TextLine& l = layout.lines[line];
    // The line's last character is a break (or spaces the line wraps after): the caret stays before it.
    std::size_t end = l.end;
    // The offset at a wrapped line's end would show the caret on the next line. For "hello " and
    // "world", a click right of the first line therefore gives 5, not 6. The last line keeps its
    // trailing spaces, as no line follows.
    if (line + 1 < layout.lines.size())
        while (end > l.begin && (text_[end - 1] == '\n' || text_[end - 1] == '\r' || text_[end - 1] == ' ')) --end;
    else if (end > l.begin && text_[end - 1] == '\n' && point.y >= y + l.height)
        return text::utf16Length(text_);  // the line after a final break
    const double x = point.x - containerInset_.left - kLinePadding;
    double at = 0;
    std::size_t pos = l.begin;
    while (pos < end) {
        std::size_t next = pos;
        const char32_t cp = text::decodeUtf8(text_, next);
        if (cp == '\n' || cp == '\r') break;
        const double advance = TextMeasure::advance(cp, font_);
        // The middle of a character decides the side. With characters 6 points wide, x = 8 passes
        // the first (8 is not below 3) and stops before the second (8 is below 9), giving offset
        // 1.
        if (x < at + advance / 2) break;
        at += advance;
        pos = next;
    }
    return text::utf16Length(std::string_view(text_).substr(0, pos));
}

std::vector<Rect> TextView::selectionRects() const {
    std::vector<Rect> rects;
    if (!editing_ || selection_.length == 0 || text_.empty()) return rects;
    const std::size_t from = text::utf8Offset(text_, selection_.location);
    const std::size_t to = text::utf8Offset(text_, selection_.location + selection_.length);
    const TextLayout& layout = layoutOf(text_, textWidth(width()));
    const double x0 = containerInset_.left + kLinePadding;
    // The x of byte `at` on a line.
    const auto xAt = [&](const TextLine& line, std::size_t at) {
        double x = x0;
        for (std::size_t pos = line.begin; pos < at;) {
            const char32_t cp = text::decodeUtf8(text_, pos);
            if (cp != '\n' && cp != '\r') x += TextMeasure::advance(cp, font_);
        }
        return x;
    };
    double y = containerInset_.top;
    for (const TextLine& line : layout.lines) {
        // Both ranges are half open, so a line that merely touches the selection's edge gets no
        // rectangle.
        if (line.end > from && line.begin < to) {
            const double left = xAt(line, std::max(from, line.begin));
            double right = xAt(line, std::min(to, line.end));
            // A selected line break shows as a little room after the line.
            if (to >= line.end && line.end > line.begin && text_[line.end - 1] == '\n') right += font_.size / 4;
            // An empty line inside the selection has no width of its own and shows through the
            // room added for its break, 3 points at font size 12.
            if (right > left) rects.push_back({left, y, right - left, line.height});
        }
        y += line.height;
    }
    return rects;
}

void TextView::scrollToCaret() { scrollRectToVisible(caretRectForSelectionStart(), false); }

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Holds a reference for the length of the call, since a delegate callback may release the
    // view's last owner.
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    Keyboard::Batch batch;
    if (!Responder::becomeFirstResponder()) return false;
    // Set before the delegate hears of it, so isEditing() is already true in
    // textViewDidBeginEditing. The pan recognizer goes off because a drag now selects instead of
    // scrolling.
    editing_ = true;
    panGestureRecognizer().setEnabled(false);
    if (auto* d = delegate()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = weak_from_this().lock();
    // A forced end skips the delegate's veto but still reports textViewDidEndEditing.
    if (!Keyboard::shared().isForcingEnd())
        if (auto* d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    Keyboard::Batch batch;
    Responder::resignFirstResponder();
    editing_ = false;
    panGestureRecognizer().setEnabled(true);
    // An uncommitted composition is discarded, and the content size is renewed because it counted
    // the composition's lines.
    if (!marked_.empty()) {
        marked_.clear();
        updateContentSize();
        setNeedsDisplay();
    }
    if (auto* d = delegate()) d->textViewDidEndEditing(*this);
    return true;
}

// The size is updated before textViewDidChange so that the delegate can read the new one, and
// scrolling comes after it because a delegate that sets text or font there moves the caret. The
// range is passed by value, since callers hand in `selection_`, which is overwritten here.
void TextView::replaceAsUser(TextRange range, const std::string& replacement) {
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return;
    const std::size_t caret = textedit::replace(text_, range, replacement, caretMark_);
    selection_ = {caret, 0};
    updateContentSize();
    if (auto* d = delegate()) d->textViewDidChange(*this);
    scrollToCaret();
    foundation::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

void TextView::insertText(const std::string& text) {
    if (!isFirstResponder()) return;
    // The typed text replaces the composition; left in place, it would still be shown at the new
    // caret.
    marked_.clear();
    replaceAsUser(selection_, text);
}

void TextView::deleteBackward() {
    if (!isFirstResponder()) return;
    const TextRange r = textedit::deletionRange(text_, selection_, caretMark_);
    // With nothing to delete the delegate is not asked.
    if (r.length == 0) return;
    replaceAsUser(r, "");
}

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
    // Only a touch that begins during editing selects; others go to the scroll view.
    selecting_ = editing_ && !touches.empty();
    dragged_ = false;
    if (!selecting_) return ScrollView::touchesBegan(touches, event);
    // Placing the caret on the way down also sets the anchor that a following drag extends from.
    if (textedit::caretFollowsPointer()) textedit::placeCaret(*this, offsetAt(touches.front()->locationInView(this)));
}

void TextView::touchesMoved(const TouchSet& touches, const Event& event) {
    // Editing is checked again because it can end while the touch is still down.
    if (!selecting_ || !editing_ || touches.empty()) return ScrollView::touchesMoved(touches, event);
    // A finger's drag selects from where it went down.
    if (!std::exchange(dragged_, true) && !textedit::caretFollowsPointer())
        textedit::placeCaret(*this, offsetAt(touches.front()->previousLocationInView(this)));
    textedit::extendTo(*this, offsetAt(touches.front()->locationInView(this)));
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    selecting_ = false;
    if (editable_) {
        auto keep = weak_from_this().lock();
        // Noted before becomeFirstResponder changes it: when editing was already on, touchesBegan
        // has placed the caret, so only a tap that starts editing places it here.
        const bool wasEditing = editing_;
        becomeFirstResponder();
        if (!editing_ || touches.empty()) return;
        const Touch& touch = *touches.front();
        // A second press that turned into a drag keeps the dragged selection instead of picking a
        // word.
        if (touch.tapCount == 2 && !dragged_)
            textedit::selectWord(*this, offsetAt(touch.locationInView(this)));
        else if (!wasEditing && textedit::caretFollowsPointer())
            textedit::placeCaret(*this, offsetAt(touch.locationInView(this)));
        return;
    }
    ScrollView::touchesEnded(touches, event);
}

void TextView::didMoveToWindow() {
    if (!window() && isFirstResponder()) {
        Keyboard::Batch batch;
        // Outside a window the view must not hold the keyboard, so a refusal by the delegate is
        // overridden through the base method.
        if (!resignFirstResponder()) {
            Responder::resignFirstResponder();
            editing_ = false;
        }
    }
}

void TextView::describe(std::string& out) const {
    ScrollView::describe(out);
    if (!text_.empty()) out += " text=" + dump::quoted(text_);
    if (!marked_.empty()) out += " marked=" + dump::quoted(marked_);
    // A bare caret is not reported, only selected text during editing.
    if (editing_ && selection_.length > 0)
        out += " selected=" + dump::quoted(text::substringUtf16(text_, selection_.location, selection_.length));
    if (!editable_) out += " read-only";
    if (isFirstResponder()) out += " first-responder";
}

}  // namespace ui
