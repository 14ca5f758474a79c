#pragma once
// A search bar: a text field (search return key, placeholder) on a background, and a cancel
// button ("取消") at the right while showsCancelButton is on. Its tree: the bar's first subview
// holds the background image view, the cancel button and, last, the text field.
//
// The bar passes its field's events on to its delegate: should/did begin and end editing,
// shouldChangeTextInRange, textDidChange on each typed change (not for text set from code); the
// return key is searchBarSearchButtonClicked (the keyboard stays up); the cancel button is
// searchBarCancelButtonClicked. A bar whose delegate refuses to begin editing never takes the
// keyboard. becomeFirstResponder and resignFirstResponder act on the field.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& /*bar*/) {}
    virtual bool searchBarShouldEndEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& /*bar*/) {}
    virtual void searchBarTextDidChange(SearchBar& /*bar*/, const std::string& /*text*/) {}
    virtual bool searchBarShouldChangeTextInRange(SearchBar& /*bar*/, TextRange /*range*/,
                                                  const std::string& /*text*/) {
        return true;
    }
    virtual void searchBarSearchButtonClicked(SearchBar& /*bar*/) {}
    virtual void searchBarCancelButtonClicked(SearchBar& /*bar*/) {}
    virtual void searchBarResultsListButtonClicked(SearchBar& /*bar*/) {}
};

class SearchBar : public View, private TextFieldDelegate {
public:
    static constexpr double kHeight = 44;

    explicit SearchBar(const Rect& frame = {});
    ~SearchBar() override;

    const std::string& text() const { return field_->text(); }
    void setText(const std::string& text) { field_->setText(text); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const std::string& placeholder) { field_->setPlaceholder(placeholder); }

    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    bool showsSearchResultsButton() const { return showsResults_; }
    void setShowsSearchResultsButton(bool shows) { showsResults_ = shows; }
    const std::optional<Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(const std::optional<Color>& color) { barTint_ = color; }
    const ImagePtr& backgroundImage() const { return backgroundView_->image(); }
    void setBackgroundImage(ImagePtr image) { backgroundView_->setImage(std::move(image)); }

    SearchBarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<SearchBarDelegate> delegate) { delegate_ = delegate; }

    TextField& textField() const { return *field_; }
    Button& cancelButton() const { return *cancel_; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }

    void layoutSubviews() override;
    void describe(std::string& out) const override;

private:
    bool textFieldShouldBeginEditing(TextField& field) override;
    void textFieldDidBeginEditing(TextField& field) override;
    bool textFieldShouldEndEditing(TextField& field) override;
    void textFieldDidEndEditing(TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(TextField& field) override;

    ViewPtr content_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<TextField> field_;
    bool showsCancel_ = false;
    bool showsResults_ = false;
    std::optional<Color> barTint_;
    WeakRef<SearchBarDelegate> delegate_;
};

}  // namespace ui
