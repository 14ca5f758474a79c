#pragma once
// The base of the two problem forms (the feedback form, the video error report): a type field that
// opens the problem-type panel, a text of up to kMaxLength UTF-16 units with its counter, and a
// submit button in the navigation bar whose title colour hints whether the form can be sent.
// Subclasses supply the texts, the colour rules and the sending.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/JsonValue.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRTextView.h"
#include "support/ErrorsListView.h"
#include "support/ErrorsListViewDelegate.h"

class ProblemFormViewController : public ZRBaseViewController,
                                  public ui::TextViewDelegate,
                                  public ErrorsListViewDelegate {
public:
    static constexpr std::size_t kMaxLength = 280;
    static constexpr const char* kTypePrompt = "  请选择问题反馈类型";
    static constexpr const char* kTooLongToast = "不能超过280个字！";

    ~ProblemFormViewController() override;

    // The types read from the package, in the file's order.
    const std::vector<std::string>& errorsArray() const { return errorsArray_; }
    // The chosen type's id as text (none until a type is chosen) and as it was in the file.
    const std::optional<std::string>& errorId() const { return errorId_; }

    const std::shared_ptr<ui::Label>& problemTypesLabel() const { return problemTypesLabel_; }
    const std::shared_ptr<ui::ImageView>& triangleImageView() const { return triangle_; }
    const std::shared_ptr<ZRTextView>& descriptionTextView() const { return descriptionTextView_; }
    const std::shared_ptr<ui::Label>& lbCount() const { return lbCount_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
    // The panel last opened.
    const std::shared_ptr<ErrorsListView>& listView() const { return listView_; }
    // True while a submission's request is out (taps on the submit button are ignored).
    bool isSending() const { return sending_; }

    // Reads the types of resource NAME.json.
    void readingLocalData(const std::string& resource);
    // The text gives up the keyboard and a new panel of the types slides up.
    void popErrorsList();
    void submitQuestionTypeAndHideViewWithType_Id(const std::string& type, const records::JsonValue& Id) override;
    void textViewDidChange(ui::TextView& textView) override;
    virtual void submitAction() = 0;

    // The text's length in UTF-16 units.
    std::size_t textLength() const;
    static ui::Color greyTitleColor();
    static ui::Color typeTextColor();

protected:
    ProblemFormViewController() = default;

    // Builds the submit button (`frame` empty: sized to fit its title) as the right bar item, then
    // the type field, the triangle, the text with `placeholder` and the counter.
    void buildForm(const std::string& submitTitle, const ui::Rect& submitFrame, const std::string& placeholder);
    void setSubmitTitleColor(const ui::Color& color);
    // The colour rule after a type was chosen, and after the text changed.
    virtual void typeDidChange() = 0;
    virtual void textDidChange() = 0;
    void setSending(bool on) { sending_ = on; }
    // The chosen type's id as the service sent it.
    const records::JsonValue& errorIdValue() const { return errorIdValue_; }

private:
    std::shared_ptr<ui::Label> problemTypesLabel_;
    std::shared_ptr<ui::ImageView> triangle_;
    std::shared_ptr<ZRTextView> descriptionTextView_;
    std::shared_ptr<ui::Label> lbCount_;
    std::shared_ptr<ui::Button> submitButton_;
    std::shared_ptr<ErrorsListView> listView_;
    bool sending_ = false;
    std::vector<std::string> errorsArray_;
    std::vector<records::JsonValue> errorsIdArray_;
    std::optional<std::string> errorId_;
    records::JsonValue errorIdValue_;
};
