/*
 * Keeps a reply bar, its table and the keyboard fitted together. Keyboard notifications move the
 * bar through place(), typing resizes it through textViewDidChange(), and reset() returns it to
 * one line; each path ends in fitTable(), which reads the bar's new top and so has to run last.
 * place() records the keyboard's top in keyBoardY, and typing measures the bar's position from it.
 * The screen's view and table are held weakly, and building, placing and resetting do nothing once
 * either is gone.
 */
#include "shell/ReplyBar.h"

#include <algorithm>
#include <limits>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/ZRTextView.h"

namespace {

const ui::Color kSendIdle = ui::Color::rgb255(187, 187, 187);
const ui::Color kSendReady = ui::Color::rgb255(247, 203, 13);

// The 73 is 7 on the left, a gap of 5, the button's 54 and its margin of 7. At a width of 375 the
// text view is 302 wide and ends at 309, and the button starts at 314.
ui::Rect restingTextFrame() { return {7, 6, ui::Application::shared().portraitFrame().width - 73, 31}; }

}  // namespace

ReplyBar::ReplyBar(ui::View& view, ui::TableView& table)
    : view_(view.weak_from_this()), table_(table.weak_from_this()) {}

// Construction takes two steps because build() calls shared_from_this() and weak_from_this(),
// which work only once a shared_ptr owns the bar. `view` and `table` must be owned by shared_ptrs
// too, or the weak pointers start out empty and nothing is built.
std::shared_ptr<ReplyBar> ReplyBar::create(ui::View& view, ui::TableView& table, const Options& options) {
    std::shared_ptr<ReplyBar> bar(new ReplyBar(view, table));
    bar->build(options);
    return bar;
}

void ReplyBar::build(const Options& options) {
    auto view = view_.lock();
    auto table = table_.lock();
    if (!view || !table) return;

    // Kept 43 above the bottom when the view is later laid out shorter, below the bars.
    replyView_ = std::make_shared<ui::View>(ui::Rect{0, view->height() - kRestAboveBottom, table->width(), kBarHeight});
    replyView_->setAutoresizingMask(ui::FlexibleTopMargin);
    replyView_->setBackgroundColor(ui::Color::whiteColor());

    auto rule = std::make_shared<ui::Label>(ui::Rect{0, 0, replyView_->width(), 0.5});
    rule->setAutoresizingMask(ui::FlexibleWidth);
    rule->setBackgroundColor(ui::Color::lightGray());
    replyView_->addSubview(rule);

    commentTextView_ = std::make_shared<ZRTextView>(restingTextFrame());
    commentTextView_->setClipsToBounds(true);
    commentTextView_->setCornerRadius(2);
    commentTextView_->setBorderWidth(0.5);
    commentTextView_->setBorderColor(ui::Color::rgb255(219, 219, 219));
    commentTextView_->setBackgroundColor(ui::Color::rgb255(250, 250, 250));
    commentTextView_->setFont(ui::Font::systemFont(15));
    commentTextView_->setScrollEnabled(false);
    commentTextView_->setDelegate(ui::WeakRef<ui::TextViewDelegate>(shared_from_this()));
    if (!options.placeholder.empty()) commentTextView_->setPlaceholder(options.placeholder);
    replyView_->addSubview(commentTextView_);

    sendButton_ = std::make_shared<ui::Button>(ui::Rect{replyView_->width() - 7 - 54, (kBarHeight - 31) / 2, 54, 31});
    sendButton_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    sendButton_->setClipsToBounds(true);
    sendButton_->setCornerRadius(2);
    sendButton_->setBackgroundColor(kSendIdle);
    sendButton_->setTitle(options.sendTitle);
    sendButton_->setTitleColor(ui::Color::whiteColor());
    sendButton_->titleLabel().setFont(ui::Font::systemFont(15));
    // The bar owns the button and the button its action, so a strong pointer captured here would
    // keep the bar alive for good.
    std::weak_ptr<ReplyBar> weak = weak_from_this();
    sendButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock(); self && self->onSend) self->onSend();
    });
    replyView_->addSubview(sendButton_);

    view->addSubview(replyView_);
    fitTable();
}

void ReplyBar::startObservingKeyboard() {
    if (observing_) return;
    observing_ = true;
    std::weak_ptr<ReplyBar> weak = weak_from_this();
    auto& center = foundation::NotificationCenter::defaultCenter();
    showObserver_ = center.addObserver(ui::kKeyboardWillShowNotification, [weak](const foundation::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillShow(n);
    });
    hideObserver_ = center.addObserver(ui::kKeyboardWillHideNotification, [weak](const foundation::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillHide(n);
    });
    // The keyboard may have moved while the screen was covered (its text view leaving the window
    // takes it down): the bar takes the place the keyboard's state gives it now.
    const ui::Keyboard& keyboard = ui::Keyboard::shared();
    // Compares the keyboard with what the last placing recorded and moves the bar without
    // animation only if they differ; onKeyboard runs for this move as well.
    if (keyboard.isVisible() != keyboardUp_) place(keyboard.frame(), 0, keyboard.isVisible());
}

void ReplyBar::stopObservingKeyboard() {
    observing_ = false;
    showObserver_ = {};
    hideObserver_ = {};
}

void ReplyBar::keyboardWillShow(const foundation::Notification& notification) { placeForKeyboard(notification, true); }

void ReplyBar::keyboardWillHide(const foundation::Notification& notification) { placeForKeyboard(notification, false); }

void ReplyBar::placeForKeyboard(const foundation::Notification& notification, bool shows) {
    place(ui::Keyboard::endFrame(notification), ui::Keyboard::animationDuration(notification), shows);
}

void ReplyBar::place(const ui::Rect& end, double duration, bool shows) {
    auto view = view_.lock();
    auto table = table_.lock();
    if (!view || !table) return;
    // The keyboard's frame arrives in window coordinates, while the bar and the table are laid out
    // in the view's.
    const ui::Rect kb = view->convertRectFrom(end, nullptr);
    auto bar = replyView_;
    ui::View::animate(duration, [&] {
        // In a view 600 high, a keyboard top at 350 puts the bar at min(309, 554) = 309. With the
        // keyboard down and its top at 600, it is min(559, 554) = 554, so the bar stops 46 above
        // the bottom.
        bar->setTop(std::min(kb.y - bar->height(), view->height() - kLowestAboveBottom));
        keyBoardY = kb.y;
        keyboardUp_ = shows;
        fitTable();
    });
    if (onKeyboard) onKeyboard(shows);
}

void ReplyBar::fitTable() {
    auto table = table_.lock();
    if (!table) return;
    double bottom = replyView_->top();
    // Matters after a reset() with the keyboard up: in a view 600 high the bar rests at 557 under
    // a keyboard whose top is 350, and the table has to end at 350.
    if (keyboardUp_) bottom = std::min(bottom, keyBoardY);
    table->setHeight(std::max(0.0, bottom - table->top()));
}

void ReplyBar::hideKeyBroad() {
    if (commentTextView_->isFirstResponder()) commentTextView_->resignFirstResponder();
}

void ReplyBar::updateSendColour() {
    sendButton_->setBackgroundColor(commentTextView_->text().empty() ? kSendIdle : kSendReady);
}

// Leaves keyBoardY and keyboardUp_ as they are, so with the keyboard still up the next typed
// character lifts the bar back onto it.
void ReplyBar::reset(double aboveBottom) {
    auto view = view_.lock();
    auto table = table_.lock();
    if (!view || !table) return;
    sendButton_->setBackgroundColor(kSendIdle);
    replyView_->setFrame({0, view->height() - aboveBottom, table->width(), kBarHeight});
    commentTextView_->setFrame(restingTextFrame());
    commentTextView_->setText("");
    commentTextView_->textChanged();
    commentTextView_->setScrollEnabled(false);
    fitTable();
}

void ReplyBar::restoreText(const std::string& text) {
    // Text typed since the send wins over the failed one.
    if (!commentTextView_->text().empty() || text.empty()) return;
    commentTextView_->setText(text);
    commentTextView_->textChanged();
    // Called by hand so that restored text gets the same scrolling, button colour and bar height
    // as typed text.
    textViewDidChange(*commentTextView_);
}

std::string ReplyBar::text() const { return commentTextView_->text(); }

void ReplyBar::textViewDidChange(ui::TextView& textView) {
    // Keep the caret in sight.
    const ui::Rect caret = textView.caretRectForSelectionStart();
    const ui::EdgeInsets inset = textView.contentInset();
    const ui::Point offset = textView.contentOffset();
    // How far the caret's bottom lies below the visible part. With no insets, offset 0, height 80
    // and a caret ending at 90, it is 10, and the offset becomes 17 with the margin.
    const double overflow = caret.maxY() - (offset.y + textView.bounds().height - inset.bottom - inset.top);
    if (overflow > 0) textView.setContentOffset({offset.x, offset.y + overflow + kCaretMargin}, false);

    updateSendColour();

    // The unbounded height makes the answer the text's full height, not one cut to the present
    // frame.
    const double fit = textView.sizeThatFits({textView.width(), std::numeric_limits<double>::infinity()}).height;
    double height = kMaxTextHeight;
    if (fit < kMaxTextHeight) {
        textView.setScrollEnabled(false);
        height = fit;
    } else {
        textView.setScrollEnabled(true);
    }
    textView.setHeight(height);
    // The extra 10 is the 6 above the text view and 4 below it, as in the resting 31 + 10 = 41.
    // With the keyboard's top at 350, a fit of 50 gives a bar 60 high at 290; a fit of 120 is
    // capped at 80, giving 90 at 260.
    if (auto view = view_.lock()) replyView_->setFrame({0, keyBoardY - height - 10, view->width(), height + 10});
    fitTable();
}

bool ReplyBar::textViewShouldChangeTextInRange(ui::TextView& textView, ui::TextRange, const std::string& replacement) {
    // Matches only a replacement that is a lone newline; longer text containing line breaks is let
    // in.
    if (replacement == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}
