#pragma once
// Pieces the e-mail form screens share: the logo header, the footer buttons, the form rows'
// fields, the keyboard scroll, and completions that keep their screen until the reply.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"

class RegisterTableViewCell;

namespace AccountFormSupport {

// A form row for `indexPath` from `table`'s reuse queue, or made from its interface file (its field
// answering to `delegate`, no selection style); either way tagged with the row, with the clear
// button while editing and `titleImage`. The screen then sets what differs per row.
std::shared_ptr<RegisterTableViewCell> dequeueFormRow(ui::TableView& table, const ui::IndexPath& indexPath,
                                                      ui::WeakRef<ui::TextFieldDelegate> delegate,
                                                      const ui::ImagePtr& titleImage);
// Return in a form field: on the e-mail row it moves to the password row; on the password row
// (return key Done) it runs `submit` and gives up the keyboard.
void returnPressed(ui::TableView& table, ui::TextField& field, const std::function<void()>& submit);
// The visible form row `row` of section `section`; none when it is not on show.
RegisterTableViewCell* formRow(ui::TableView& table, std::int64_t section, std::int64_t row);
// The current text of the field in row `row` of section 0 ("" when the row is not on show).
std::string fieldText(ui::TableView& table, std::int64_t row);
// Both fields give up the keyboard.
void resignFields(ui::TableView& table);
// Scrolls the table's content to (0, offset) in 0.3 s.
void scrollTable(ui::TableView& table, double offset);

// W × 110, transparent, the logo at its own size centred 20 below the top.
ui::ViewPtr makeLogoHeader(double width);
// A filled button with a white title, corner radius 3, clipped.
std::shared_ptr<ui::Button> makeFilledButton(const std::string& title, const ui::Color& background,
                                             const ui::Rect& frame);
// "没有账号,立即注册" with the arrow after the title, right-aligned; sized to the arrow + 140.
std::shared_ptr<ui::Button> makeRegisterLink();

}  // namespace AccountFormSupport
