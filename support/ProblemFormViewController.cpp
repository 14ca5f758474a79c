/*
 * Builds and runs the shared part of a problem form. A subclass calls buildForm to create the
 * controls and readingLocalData to load the types; a tap on the type field then opens a panel,
 * whose choice comes back through the delegate method and is stored as the id. Text edits update
 * the counter. After either kind of change a hook lets the subclass recolour the submit button,
 * and a tap on that button goes to the subclass's submitAction.
 */
#include "support/ProblemFormViewController.h"

#include <string>

#include "platform/foundation/Expand.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"
#include "support/ProblemTypes.h"

ProblemFormViewController::~ProblemFormViewController() = default;

ui::Color ProblemFormViewController::greyTitleColor() { return ui::Color::rgb255(187, 187, 187); }
ui::Color ProblemFormViewController::typeTextColor() { return ui::Color::rgb255(68, 68, 68); }

// Must run before the other methods touch the label, the counter or the button. It needs the
// controller to be held by a shared_ptr already, so it cannot be called from a constructor.
void ProblemFormViewController::buildForm(const std::string& submitTitle, const ui::Rect& submitFrame,
                                          const std::string& placeholder) {
    // The callbacks hold the controller weakly: it owns the controls that own them, and a strong
    // capture would keep it alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    submitButton_ = std::make_shared<ui::Button>(submitFrame);
    submitButton_->setTitle(submitTitle);
    submitButton_->titleLabel().setFont(ui::Font::boldSystemFont(16));
    submitButton_->setTitleColor(greyTitleColor());
    // Fitted only after the title and font are set, as both decide the size.
    if (submitFrame.width <= 0) submitButton_->sizeToFit();
    submitButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<ProblemFormViewController>(weak.lock())) self->submitAction();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(submitButton_));

    auto& root = view();
    const double width = root.width();
    problemTypesLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 15, width - 20, 36});
    problemTypesLabel_->setBackgroundColor(ui::Color::whiteColor());
    problemTypesLabel_->setBorderWidth(0.5);
    problemTypesLabel_->setBorderColor(ui::Color::lightGray());
    problemTypesLabel_->setClipsToBounds(true);
    problemTypesLabel_->setFont(ui::Font::systemFont(15));
    problemTypesLabel_->setTextColor(ui::Color::lightGray());
    problemTypesLabel_->setText(kTypePrompt);
    // Lets the label receive the touches its tap recognizer needs.
    problemTypesLabel_->setUserInteractionEnabled(true);
    problemTypesLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<ProblemFormViewController>(weak.lock())) self->popErrorsList();
    }));
    root.addSubview(problemTypesLabel_);

    triangle_ = std::make_shared<ui::ImageView>(ui::Image::named("icon_triangle"));
    const ui::Rect field = problemTypesLabel_->frame();
    const ui::Size natural = triangle_->frame().size();
    // Right edge 11 inside the field, centred vertically: with a view 320 wide the field ends at
    // 310, so a triangle 10 wide starts at 289.
    triangle_->setFrame({field.maxX() - 11 - natural.width, field.y + (field.height - natural.height) / 2,
                         natural.width, natural.height});
    // The triangle lies over the field as a sibling, so it must let touches through for a tap on
    // it to open the panel too.
    triangle_->setUserInteractionEnabled(false);
    root.addSubview(triangle_);

    descriptionTextView_ = std::make_shared<ZRTextView>(ui::Rect{field.x, field.maxY() + 15, field.width, 95});
    descriptionTextView_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    descriptionTextView_->setBackgroundColor(ui::Color::whiteColor());
    descriptionTextView_->setBorderWidth(0.5);
    descriptionTextView_->setBorderColor(ui::Color::lightGray());
    descriptionTextView_->setClipsToBounds(true);
    descriptionTextView_->setFont(ui::Font::systemFont(13));
    descriptionTextView_->setTextColor(VelloraColor::LabelTitleColor());
    descriptionTextView_->setPlaceholder(placeholder);
    descriptionTextView_->setDelegate(
        ui::WeakRef<ui::TextViewDelegate>(std::static_pointer_cast<ProblemFormViewController>(shared_from_this())));
    root.addSubview(descriptionTextView_);

    const ui::Rect text = descriptionTextView_->frame();
    // Sits just under the text, its right edge 10 inside the text's right edge.
    lbCount_ = std::make_shared<ui::Label>(ui::Rect{text.maxX() - 10 - 100, text.maxY(), 100, 30});
    lbCount_->setTextAlignment(ui::TextAlignment::Right);
    lbCount_->setFont(ui::Font::systemFont(13));
    lbCount_->setTextColor(greyTitleColor());
    lbCount_->setBackgroundColor(ui::Color::clear());
    lbCount_->setText(std::to_string(kMaxLength));
    root.addSubview(lbCount_);
}

// Replaces both arrays together, so a name and its id keep the same index. A failed read leaves
// both empty.
void ProblemFormViewController::readingLocalData(const std::string& resource) {
    auto list = ProblemTypes::read(resource);
    errorsArray_ = std::move(list.names);
    errorsIdArray_ = std::move(list.ids);
}

void ProblemFormViewController::popErrorsList() {
    if (descriptionTextView_) descriptionTextView_->resignFirstResponder();
    // Each opening makes a new panel and replaces the stored one, so the lists it shows are those
    // loaded at that moment.
    listView_ = std::make_shared<ErrorsListView>();
    listView_->setFrame({0, 0, view().width(), view().height()});
    listView_->delgate =
        ui::WeakRef<ErrorsListViewDelegate>(std::static_pointer_cast<ProblemFormViewController>(shared_from_this()));
    listView_->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    // The lists are handed over before the table is created and the panel presented.
    listView_->listArray = errorsArray_;
    listView_->listIdArray = errorsIdArray_;
    listView_->creastListTableView();
    listView_->present(true);
}

// Called by the panel when a type is picked. The two leading spaces match the indent of
// kTypePrompt.
void ProblemFormViewController::submitQuestionTypeAndHideViewWithType_Id(const std::string& type,
                                                                         const records::JsonValue& Id) {
    if (listView_) listView_->dismiss(true);
    problemTypesLabel_->setText("  " + type);
    problemTypesLabel_->setTextColor(typeTextColor());
    // The text form and the raw value are stored together so that they describe the same choice;
    // typeDidChange comes last so the subclass already sees both.
    errorId_ = ProblemTypes::idText(Id);
    errorIdValue_ = Id;
    typeDidChange();
}

// Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as two.
// Before buildForm the length is 0.
std::size_t ProblemFormViewController::textLength() const {
    return descriptionTextView_ ? text::utf16Length(descriptionTextView_->text()) : 0;
}

void ProblemFormViewController::textViewDidChange(ui::TextView&) {
    const std::size_t n = textLength();
    // The comparison comes first because the lengths are unsigned and a negative difference would
    // wrap. 280 units show "0"; 281 show "超出1个字" in red. The text is not cut here.
    if (n <= kMaxLength) {
        lbCount_->setText(std::to_string(kMaxLength - n));
        lbCount_->setTextColor(greyTitleColor());
    } else {
        lbCount_->setText("超出" + std::to_string(n - kMaxLength) + "个字");
        lbCount_->setTextColor(ui::Color::red());
    }
    textDidChange();
}

void ProblemFormViewController::setSubmitTitleColor(const ui::Color& color) { submitButton_->setTitleColor(color); }
