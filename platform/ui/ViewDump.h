#pragma once
// A text dump of a view tree, one view per line, indented two spaces per level:
//   ClassName (x,y,w,h) key=value ...
// with what each class describes (texts, images, hidden, alpha, colours). For tests and for the
// running application's screen output.
#include <string>
#include <string_view>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

struct DumpOptions {
    bool includeHidden = true;     // hidden views and their subtrees
    bool includeInternal = false;  // a control's own title label and image view
};

std::string dumpViewTree(const View& root, const DumpOptions& options = {});

namespace dump {
std::string number(double value);          // "%g"
// "..." with \" \\ \n escaped, and the other control characters as escapeControls writes them.
std::string quoted(std::string_view text);
// Control characters (U+0000 to U+001F, U+007F, U+0080 to U+009F) written as \u001b, so that
// texts from outside cannot drive a terminal; newlines stay when `keepNewlines`.
std::string escapeControls(std::string_view text, bool keepNewlines = true);
std::string rect(const Rect& rect);         // "(x,y,w,h)"
}  // namespace dump

}  // namespace ui
