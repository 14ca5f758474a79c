#pragma once
// The reply bar at the bottom of a table screen: a white bar with a growing text view and a send
// button, riding on the keyboard. The screen keeps it, forwards its table's drag start
// (hideKeyBroad) and observes the keyboard from will-appear to will-disappear.
//
// Places, in the screen view's coordinates: the bar (41 high) rests 43 points above the view's
// bottom when built and after reset(); on a keyboard notification its y becomes
// min(keyboard top − its height, view height − 46), and so when it starts observing after the
// keyboard went up or down unobserved (while the screen was covered). Typing grows the text view
// with its text up to 80 points (scrolling from there on) and the bar with it, up from the
// keyboard's top; the send button is yellow while there is text. The return key closes the
// keyboard and inserts nothing.
// Wherever the bar goes, the table ends where the bar begins (at the keyboard's top while the
// keyboard is up and the bar lies under it), so its last row can be scrolled clear of both.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextView.h"

namespace ui {
class Button;
class TableView;
class View;
}  // namespace ui
class ZRTextView;

class ReplyBar : public ui::TextViewDelegate, public std::enable_shared_from_this<ReplyBar> {
public:
    static constexpr double kBarHeight = 41;
    static constexpr double kRestAboveBottom = 43;    // the bar's top, when built and after a send
    static constexpr double kLowestAboveBottom = 46;  // the bar's top at the lowest while the keyboard moves
    static constexpr double kMaxTextHeight = 80;
    static constexpr double kCaretMargin = 7;

    struct Options {
        std::string placeholder;
        std::string sendTitle = "发送";
    };

    // Builds the bar into `view` (the screen's view) over the bottom of `table`, whose height
    // becomes the view's height − 43.
    static std::shared_ptr<ReplyBar> create(ui::View& view, ui::TableView& table, const Options& options);

    const std::shared_ptr<ui::View>& replyView() const { return replyView_; }
    const std::shared_ptr<ZRTextView>& commentTextView() const { return commentTextView_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    double keyBoardY = 0;

    // The send button's action.
    std::function<void()> onSend;
    // Runs after a keyboard notification has placed the bar (true: the keyboard shows).
    std::function<void(bool shows)> onKeyboard;

    void startObservingKeyboard();
    void stopObservingKeyboard();
    bool isObservingKeyboard() const { return observing_; }
    void keyboardWillShow(const foundation::Notification& notification);
    void keyboardWillHide(const foundation::Notification& notification);

    // The text view gives up the keyboard if it holds it.
    void hideKeyBroad();
    // Back to an empty one-line bar resting `aboveBottom` points (its top) above the view's
    // bottom; the keyboard stays.
    void reset(double aboveBottom = kRestAboveBottom);
    // Puts `text` back after a failed send, when nothing has been typed since.
    void restoreText(const std::string& text);
    std::string text() const;

    void textViewDidChange(ui::TextView& textView) override;
    bool textViewShouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                         const std::string& replacement) override;

private:
    ReplyBar(ui::View& view, ui::TableView& table);
    void build(const Options& options);
    void placeForKeyboard(const foundation::Notification& notification, bool shows);
    // `end`: the keyboard's frame in window coordinates.
    void place(const ui::Rect& end, double duration, bool shows);
    // The table's height: down to the bar's top, or to the keyboard's if that is higher.
    void fitTable();
    void updateSendColour();

    std::weak_ptr<ui::View> view_;
    std::weak_ptr<ui::View> table_;
    std::shared_ptr<ui::View> replyView_;
    std::shared_ptr<ZRTextView> commentTextView_;
    std::shared_ptr<ui::Button> sendButton_;
    foundation::ObserverToken showObserver_;
    foundation::ObserverToken hideObserver_;
    bool observing_ = false;
    bool keyboardUp_ = false;  // as the last keyboard notification said
};
